// trivo.pkg_erro.mensagem_erro: turns a raw error text into the message a user at the counter can act on.
#include "fleetdb/server.hpp"

#include "internal.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>

namespace fleetdb {
namespace {

// The message returned when the trimmed text is empty, or when no rule matches and cleaning the
// text leaves nothing.
constexpr const char* kNoDescription = "Ocorreu um erro sem descrição.";
// The NOT NULL rules of both engines share this message. Its {qcol 1} placeholder needs group 1 to
// hold a qualified name such as "TABLE.COLUMN" or "SCHEMA.TABLE.COLUMN".
constexpr const char* kRequired = "O campo {qcol 1} é obrigatório e não foi informado.";
// The message for a duplicate whose key columns the text does not give: the bare PostgreSQL rule
// and ORA-00001.
constexpr const char* kDuplicate = "Registro já existente: já há um registro com a mesma chave.";
// The message for every text matched by the long connection-loss rule.
constexpr const char* kConnection = "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente.";

// Returns s without leading and trailing spaces, tabs, CR and LF. For example, "  x \n" has b = 2
// and its last non-blank at 2, so substr(2, 1) gives "x".
std::string trim(std::string s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    // An empty or all-blank text returns here, before find_last_not_of would also give npos.
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

// Removes every double quote in the text, not only those at the ends, so "\"A\".\"B\"" becomes
// A.B.
std::string unquote(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return s;
}

// "SCHEMA.TABLE.COLUMN" or "TABLE.COLUMN" -> {table, column}
std::pair<std::string, std::string> tableAndColumn(const std::string& qualified) {
    // Quotes are removed before splitting, so Oracle's quoted "S"."T"."C" splits like S.T.C. The
    // last dot splits off the column, and of what precedes it only the part after its own last dot
    // is kept. For example, "APP.PNEUS.KM" gives column KM and table PNEUS. A name without a dot
    // gives an empty table and the whole name as the column.
    std::string q = unquote(trim(qualified));
    size_t dot = q.rfind('.');
    if (dot == std::string::npos) return {"", q};
    std::string column = q.substr(dot + 1);
    std::string table = q.substr(0, dot);
    size_t dot2 = table.rfind('.');
    if (dot2 != std::string::npos) table = table.substr(dot2 + 1);
    return {table, column};
}

// Gives the column alone when the table is unknown, otherwise "COLUMN (tabela TABLE)". For
// example, {"PNEUS", "KM"} gives "KM (tabela PNEUS)".
std::string columnPhrase(const std::pair<std::string, std::string>& tc) {
    return tc.first.empty() ? tc.second : tc.second + " (tabela " + tc.first + ")";
}

// Strips the prefixes that database engines and drivers put before the message proper.
std::string clean(std::string text) {
    // The pattern is anchored at the start and ignores case, so it removes one leading prefix at a
    // time. The loop below handles stacked prefixes.
    static const std::regex prefix(
        R"re(^\s*(ORA-\d{5}:\s*|SQLite error:\s*|sqlite3?:\s*|SQL logic error:?\s*|General SQL error\.?\s*|Database error:\s*|Erro:\s*|Error:\s*))re",
        std::regex::icase);
    // Each ORA-06512 stack line is removed together with the newline before it, so only the lines
    // before the stack remain.
    static const std::regex stack(R"re(\n\s*ORA-06512:[^\n]*)re");
    text = std::regex_replace(text, stack, "");
    // Runs at most eight rounds, each removing one leading prefix, and stops at the first round
    // that changes nothing. For example, "Error: SQLite error: x" loses both prefixes in two
    // rounds and breaks on the third.
    for (int i = 0; i < 8; ++i) {
        std::string next = std::regex_replace(text, prefix, "", std::regex_constants::format_first_only);
        if (next == text) break;
        text = next;
    }
    // The final trim removes whitespace left behind where a prefix or a stack line was.
    return trim(text);
}

// The value of one placeholder of a rule's message.
std::string expandOne(const MessagePiece& placeholder, const std::smatch& m, const std::string& text) {
    // Returns the text of group k, or an empty string for k = 0 or a group the pattern lacks. A
    // placeholder written without numbers has a and b at 0, so its groups read as empty.
    const auto group = [&](int k) { return k > 0 && static_cast<size_t>(k) < m.size() ? m[k].str() : std::string(); };
    const std::string& name = placeholder.text;
    const int a = placeholder.a, b = placeholder.b;
    // The two groups hold table and column in that order. The PostgreSQL NOT NULL rule captures
    // the column first and therefore writes {col 2 1}.
    if (name == "col") return columnPhrase({group(a), group(b)});
    if (name == "qcol") return columnPhrase(tableAndColumn(group(a)));
    if (name == "qtable") return tableAndColumn(group(a)).first;
    // Unquoting makes ORA-00904's "\"COL\"" read as COL.
    if (name == "u") return unquote(group(a));
    // "_pkey" is tried before "_key" because "pneus_pkey" also ends in "_key" and would otherwise
    // become "pneus_p". The size check keeps a name that is nothing but the suffix.
    if (name == "nokey") {
        std::string t = group(a);
        for (const char* suffix : {"_pkey", "_key"})
            if (t.size() > std::strlen(suffix) && t.ends_with(suffix)) return t.substr(0, t.size() - std::strlen(suffix));
        return t;
    }
    // Group a is the first qualified column and group b the rest of the list. Each later ", T.C"
    // contributes only its column. For example, "UNIQUE constraint failed: PNEUS.A, PNEUS.B" has
    // group 1 "PNEUS.A" and group 2 ", PNEUS.B", which gives "A, B".
    if (name == "cols") {
        std::string cols = tableAndColumn(group(a)).second;
        const std::string rest = group(b);
        static const std::regex more(R"re(, \w+\.(\w+))re");
        for (std::sregex_iterator it(rest.begin(), rest.end(), more), end; it != end; ++it) cols += ", " + (*it)[1].str();
        return cols;
    }
    // Uses the whole trimmed error text, not the match, for rules whose message ends with the
    // engine's own wording.
    if (name == "clean") return clean(text);
    // A placeholder name that none of the branches above knows expands to nothing.
    return {};
}

// Concatenates the message's pieces in order. `text` is the whole error text, which only {clean}
// uses.
std::string expand(const char* message, const std::smatch& m, const std::string& text) {
    std::string out;
    for (const MessagePiece& piece : messagePieces(message)) {
        switch (piece.kind) {
        case MessagePiece::Kind::Text:
            out += piece.text;
            break;
        case MessagePiece::Kind::Group:
            // $N reads group N directly, so $0 would give the whole match. A number beyond the
            // pattern's groups, or a group that did not take part in the match, gives an empty
            // string.
            out += static_cast<size_t>(piece.a) < m.size() ? m[piece.a].str() : std::string();
            break;
        case MessagePiece::Kind::Placeholder:
            out += expandOne(piece, m, text);
            break;
        }
    }
    return out;
}

std::string translate(const std::string& raw) {
    // The text is trimmed once here, and both the rules and clean see the trimmed form.
    const std::string text = trim(raw);
    if (text.empty()) return kNoDescription;
    struct Compiled {
        std::regex re;
        const ErrorRule* rule;
    };
    // The patterns are compiled once, on the first call, in ECMAScript syntax, with icase added
    // when the rule asks for it. Each entry points into the static vector that errorRules returns,
    // which lives for the whole program.
    static const std::vector<Compiled> compiled = [] {
        std::vector<Compiled> out;
        for (const ErrorRule& r : errorRules())
            out.push_back({std::regex(r.pattern, r.ignoreCase ? std::regex::icase | std::regex::ECMAScript : std::regex::ECMAScript), &r});
        return out;
    }();
    std::smatch m;
    // The rules are tried in order with regex_search, so a match anywhere in the text counts and
    // the first match wins. A specific rule must therefore come before a broader one, as the
    // "duplicate key ... Key (...)=" rule comes before the bare "duplicate key" rule.
    for (const Compiled& c : compiled)
        if (std::regex_search(text, m, c.re)) return expand(c.rule->message, m, text);
    // When no rule matches, the cleaned text itself is the message.
    std::string cleaned = clean(text);
    return cleaned.empty() ? kNoDescription : cleaned;
}

} // namespace

// Scans the message left to right into Text, Group and Placeholder pieces. For example, "no máximo
// $3 caracteres" gives Text "no máximo ", Group 3 and Text " caracteres". Only one digit is read
// after '$', so "$12" is group 1 followed by the text "2".
std::vector<MessagePiece> messagePieces(const char* message) {
    std::vector<MessagePiece> pieces;
    std::string text;
    // Literal text is pushed only when some has gathered, so adjacent markers make no empty Text
    // pieces. The clear after the move leaves `text` empty whatever the move left in it.
    auto flush = [&] {
        if (!text.empty()) pieces.push_back({MessagePiece::Kind::Text, std::move(text)});
        text.clear();
    };
    for (const char* p = message; *p;) {
        // A '$' that is not followed by a digit stays literal text.
        if (*p == '$' && std::isdigit(static_cast<unsigned char>(p[1]))) {
            flush();
            pieces.push_back({MessagePiece::Kind::Group, {}, p[1] - '0'});
            p += 2;
        } else if (*p == '{') {
            flush();
            const char* close = std::strchr(p, '}');
            // The brace's content is read as words separated by whitespace: the name, then up to
            // two integers. For example, "{qcol 1}" gives name qcol, a = 1 and b = 0. Reading
            // resumes after the closing brace.
            std::istringstream in(std::string(p + 1, close));
            MessagePiece placeholder{MessagePiece::Kind::Placeholder, {}};
            in >> placeholder.text >> placeholder.a >> placeholder.b;
            pieces.push_back(std::move(placeholder));
            p = close + 1;
        } else {
            text += *p++;
        }
    }
    flush();
    return pieces;
}

// The rules are built once and returned by reference, so the pointers that translate keeps into
// the vector stay valid. Their order is the order of matching.
const std::vector<ErrorRule>& errorRules() {
    // The messages' placeholders: $N a group; {col T C} column C of table T; {qcol N} the column and table of a
    // qualified name; {qtable N} its table; {u N} a group without quotes; {nokey N} a constraint's name without
    // _pkey or _key; {cols N M} the columns of a key; {clean} the whole text without the engines' prefixes.
    static const std::vector<ErrorRule> rules{
        // A fleet folder that cannot be opened, as the embedded database's opening says it, whatever lies beneath.
        {R"re(holds a fleet database of an unknown version)re", false,
         "A frota foi criada por uma versão desconhecida do programa e não pode ser aberta por esta."},
        {R"re(is not a fleet database)re", false, "A pasta indicada não contém uma base de dados de frota."},
        {R"re((?:^|: )folder .* does not exist)re", false, "A pasta indicada não existe."},
        {R"re( is not a folder)re", false, "O caminho indicado não é uma pasta."},
        {R"re(is being replaced; try again shortly)re", false,
         "A frota está sendo substituída por outra neste momento. Tente novamente em instantes."},
        // Our own constraints carry TABLE.COLUMN:kind in their names.
        {R"re(CHECK constraint failed: "?(\w+)\.(\w+):tamanho:(\d+)"?)re", false,
         "O valor informado para {col 1 2} é maior que o permitido (no máximo $3 caracteres)."},
        {R"re(CHECK constraint failed: "?(\w+)\.(\w+):numero"?)re", false, "O valor informado para {col 1 2} não é um número válido."},
        {R"re(CHECK constraint failed: "?(\w+)\.(\w+):data"?)re", false, "O valor informado para {col 1 2} não é uma data válida."},
        // PostgreSQL names the check in quotes; the server's own length limit names only the type.
        {R"re(check constraint "(\w+)\.(\w+):tamanho:(\d+)")re", false,
         "O valor informado para {col 1 2} é maior que o permitido (no máximo $3 caracteres)."},
        {R"re(value too long for type character varying\((\d+)\))re", false,
         "O valor informado é maior que o permitido para o campo (no máximo $1 caracteres)."},
        {R"re(ORA-12899:[^"]*("[^"]+"\."[^"]+"\."[^"]+"|"[^"]+"\."[^"]+")[^)]*maximum:\s*(\d+))re", true,
         "O valor informado para {qcol 1} é maior que o permitido (no máximo $2 caracteres)."},
        {"ORA-12899", false, "O valor informado é maior que o permitido para o campo."},
        {R"re(NOT NULL constraint failed: ([\w.]+))re", false, kRequired},
        {R"re(ORA-0140[07]:[^(]*\(([^)]+)\))re", true, kRequired},
        {R"re(null value in column "(\w+)" of relation "(\w+)" violates not-null constraint)re", false,
         "O campo {col 2 1} é obrigatório e não foi informado."},
        // PostgreSQL: the key's constraint ("TABLE_pkey" for a primary key) and, in its detail, the key's columns.
        {R"re(duplicate key value violates unique constraint "(\w+)"[\s\S]*Key \(([^)]*)\)=)re", false,
         "Registro já existente: a tabela {nokey 1} já tem um registro com os mesmos valores de {u 2}."},
        {R"re(duplicate key value violates unique constraint)re", false, kDuplicate},
        {R"re((?:UNIQUE|PRIMARY KEY) constraint failed: ([\w.]+)((?:, [\w.]+)*))re", false,
         "Registro já existente: a tabela {qtable 1} já tem um registro com os mesmos valores de {cols 1 2}."},
        {"ORA-00001", false, kDuplicate},
        {"CHECK constraint failed|ORA-02290", false, "O valor informado não é aceito pelas regras do banco de dados."},
        {"FOREIGN KEY constraint failed|ORA-02291|ORA-02292", false,
         "O registro está relacionado a outro registro que não existe ou que depende dele."},
        {R"re(database (?:table |schema )?is locked|database is busy|SQLITE_BUSY|ORA-00054|ORA-00060|ORA-30006|deadlock detected|lock timeout|could not obtain lock|could not serialize access)re",
         true, "O banco de dados está ocupado com outra operação. Aguarde alguns instantes e tente novamente."},
        {R"re(database or disk is full|disk is full|No space left|ORA-01653|ORA-01654)re", true,
         "Não há espaço livre no disco do banco de dados. A operação não foi gravada; avise o suporte."},
        {R"re(disk I/O error|I/O error|ORA-01115|ORA-27\d{3})re", true,
         "Falha de leitura ou gravação no disco do banco de dados. A operação não foi gravada; avise o suporte."},
        {R"re(malformed|file is not a database|ORA-01578)re", true, "O arquivo do banco de dados está danificado. Avise o suporte."},
        {R"re(readonly database|read-only|ORA-16000|ORA-00372)re", true,
         "O banco de dados está disponível somente para leitura. A operação não foi gravada."},
        // The server's bounds on a statement and on a session left idle inside a unit: either way the unit is gone.
        {R"re(canceling statement due to (?:statement timeout|user request)|ORA-01013)re", true,
         "O banco de dados demorou mais que o permitido para responder e a operação foi cancelada. Nada foi gravado; "
         "tente novamente."},
        {R"re(idle-in-transaction (?:session )?timeout)re", true,
         "A conexão com o banco de dados ficou parada por tempo demais no meio de uma operação e foi encerrada. A "
         "operação não foi gravada; tente novamente."},
        // libpq's complaints about a connection address; its text may quote the address, so it is never repeated.
        {R"re(invalid percent-encoded token|invalid URI query parameter|invalid connection option|missing "=" after|unterminated quoted string in connection info string|for connection option|invalid port number|in IPv6 host address|unexpected spaces found in)re",
         false, "O endereço do banco de dados não é válido. Verifique o endereço informado."},
        {R"re(too many clients already|remaining connection slots are reserved|too many connections for)re", true,
         "O servidor do banco de dados não aceita mais conexões no momento. Aguarde alguns instantes e tente novamente."},
        {R"re(password authentication failed|no password supplied|authentication failed for user|no pg_hba\.conf entry|role "[^"]*" does not exist|ORA-01017)re",
         true, "O servidor do banco de dados recusou o acesso desta estação (usuário ou senha). Verifique o acesso "
               "configurado para ela."},
        {R"re(database "[^"]*" does not exist)re", true, "O banco de dados indicado não existe no servidor."},
        {R"re(unable to open database|ORA-03113|ORA-03114|ORA-12541|ORA-12170|server closed the connection unexpectedly|no connection to the server|could not connect to server|connection to server [^
]* failed|terminating connection|could not receive data from server|could not send data to server|SSL SYSCALL error|SSL connection has been closed unexpectedly|lost synchronization with server|the database system is (?:shutting down|starting up|in recovery mode|not yet accepting connections)|timeout expired|could not translate host name|Connection refused|Network is unreachable|No route to host)re",
         true, kConnection},
        {R"re(permission denied (?:for|to)|must be owner of|ORA-01031)re", false,
         "O usuário do banco de dados não tem permissão para esta operação. Avise o suporte."},
        {R"re(out of memory|ORA-04030)re", true,
         "Não há memória suficiente para concluir a operação. Feche outros programas e tente novamente."},
        // A pattern that ends with the escape character ESCAPE names (Oracle's ORA-01424).
        {R"re(LIKE pattern must not end with escape character|ORA-01424|invalid escape string)re", true,
         "Texto de pesquisa inválido: o caractere de escape (ESCAPE) precisa ser seguido de %, _ ou dele mesmo."},
        {R"re(no such table: ([\w.]+))re", true, "Tabela ou visão inexistente no banco de dados: $1."},
        {"ORA-00942", false, "Tabela ou visão inexistente no banco de dados."},
        {R"re(no such column: ([\w.]+))re", true, "Coluna inexistente no banco de dados: $1."},
        {R"re(ORA-00904:\s*("?[\w.$#"]+"?))re", true, "Coluna ou identificador inexistente no banco de dados: {u 1}."},
        {R"re(no such function: ([\w.]+))re", true, "Rotina inexistente no servidor do banco de dados: $1."},
        {R"re(ambiguous column name: ([\w.]+))re", true, "Comando inválido: o nome de coluna $1 é ambíguo."},
        {"ORA-00918", false, "Comando inválido: o nome de coluna é ambíguo."},
        {R"re(syntax error|ORA-00900|ORA-00933|ORA-00936)re", true, "Comando SQL inválido: {clean}"},
        {R"re(relation "([\w.]+)" does not exist)re", false, "Tabela ou visão inexistente no banco de dados: $1."},
        {R"re(column "?([\w.]+)"? does not exist)re", false, "Coluna inexistente no banco de dados: $1."},
        {R"re(ORA-01476|division by zero)re", true, "Divisão por zero: o divisor é igual a zero."},
        // The server refuses a value that is no date or number of its column before any check can name the column:
        // it names the value (its start, for a long one).
        {R"re(date/time field value out of range: "([^"]{0,40}))re", true, "O valor informado ($1) não é uma data válida."},
        {R"re(invalid input syntax for type (?:timestamp|date|time)[^:"]*: "([^"]{0,40}))re", true,
         "O valor informado ($1) não é uma data válida."},
        {R"re(invalid input syntax for type (?:numeric|integer|bigint|smallint|double precision|real): "([^"]{0,40}))re",
         true, "O valor informado ($1) não é um número válido."},
        {R"re(ORA-01722|ORA-01481|ORA-01821|ORA-01858|ORA-01861|ORA-01843|ORA-01847|ORA-01830|invalid input syntax for type|date/time field value out of range)re",
         true, "Valor inválido: {clean}"},
    };
    return rules;
}

// Copies the view into a string for translate.
std::string translateError(std::string_view raw) {
    try {
        // Any exception out of translate, for example a std::regex_error thrown while compiling or
        // matching, falls to the handler below.
        return translate(std::string(raw));
    } catch (...) {
        // The translation must never fail itself: the raw text is better than nothing.
        return std::string(raw);
    }
}

} // namespace fleetdb
