// trivo.pkg_erro.mensagem_erro: turns a raw error text into the message a user at the counter can act on.
#include "fleetdb/server.hpp"

#include <algorithm>
#include <array>
#include <regex>
#include <string>

namespace fleetdb {
namespace {

std::string trim(std::string s) {
    const char* blanks = " \t\r\n";
    size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

std::string unquote(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), '"'), s.end());
    return s;
}

// "SCHEMA.TABLE.COLUMN" or "TABLE.COLUMN" -> {table, column}
std::pair<std::string, std::string> tableAndColumn(const std::string& qualified) {
    std::string q = unquote(trim(qualified));
    size_t dot = q.rfind('.');
    if (dot == std::string::npos) return {"", q};
    std::string column = q.substr(dot + 1);
    std::string table = q.substr(0, dot);
    size_t dot2 = table.rfind('.');
    if (dot2 != std::string::npos) table = table.substr(dot2 + 1);
    return {table, column};
}

std::string columnPhrase(const std::pair<std::string, std::string>& tc) {
    return tc.first.empty() ? tc.second : tc.second + " (tabela " + tc.first + ")";
}

// Strips the prefixes that database engines and drivers put before the message proper.
std::string clean(std::string text) {
    static const std::regex prefix(
        R"re(^\s*(ORA-\d{5}:\s*|SQLite error:\s*|sqlite3?:\s*|SQL logic error:?\s*|General SQL error\.?\s*|Database error:\s*|Erro:\s*|Error:\s*))re",
        std::regex::icase);
    static const std::regex stack(R"re(\n\s*ORA-06512:[^\n]*)re");
    text = std::regex_replace(text, stack, "");
    for (int i = 0; i < 8; ++i) {
        std::string next = std::regex_replace(text, prefix, "", std::regex_constants::format_first_only);
        if (next == text) break;
        text = next;
    }
    return trim(text);
}

std::string translate(const std::string& raw) {
    std::smatch m;
    const std::string text = trim(raw);
    if (text.empty()) return "Ocorreu um erro sem descrição.";

    // Our own constraints carry TABLE.COLUMN:kind in their names.
    static const std::regex tooLong(R"re(CHECK constraint failed: "?(\w+)\.(\w+):tamanho:(\d+)"?)re");
    if (std::regex_search(text, m, tooLong))
        return "O valor informado para " + columnPhrase({m[1], m[2]}) + " é maior que o permitido (no máximo " +
               m[3].str() + " caracteres).";
    static const std::regex notNumber(R"re(CHECK constraint failed: "?(\w+)\.(\w+):numero"?)re");
    if (std::regex_search(text, m, notNumber))
        return "O valor informado para " + columnPhrase({m[1], m[2]}) + " não é um número válido.";
    static const std::regex notDate(R"re(CHECK constraint failed: "?(\w+)\.(\w+):data"?)re");
    if (std::regex_search(text, m, notDate))
        return "O valor informado para " + columnPhrase({m[1], m[2]}) + " não é uma data válida.";
    // PostgreSQL names the check in quotes; the server's own length limit names only the type.
    static const std::regex pgTooLong(R"re(check constraint "(\w+)\.(\w+):tamanho:(\d+)")re");
    if (std::regex_search(text, m, pgTooLong))
        return "O valor informado para " + columnPhrase({m[1], m[2]}) + " é maior que o permitido (no máximo " +
               m[3].str() + " caracteres).";
    static const std::regex pgTypeTooLong(R"re(value too long for type character varying\((\d+)\))re");
    if (std::regex_search(text, m, pgTypeTooLong))
        return "O valor informado é maior que o permitido para o campo (no máximo " + m[1].str() + " caracteres).";
    static const std::regex oraTooLong(
        R"re(ORA-12899:[^"]*("[^"]+"\."[^"]+"\."[^"]+"|"[^"]+"\."[^"]+")[^)]*?maximum:\s*(\d+))re", std::regex::icase);
    if (std::regex_search(text, m, oraTooLong))
        return "O valor informado para " + columnPhrase(tableAndColumn(m[1])) +
               " é maior que o permitido (no máximo " + m[2].str() + " caracteres).";
    if (text.find("ORA-12899") != std::string::npos)
        return "O valor informado é maior que o permitido para o campo.";

    static const std::regex notNull(R"re(NOT NULL constraint failed: ([\w.]+))re");
    static const std::regex oraNotNull(R"re(ORA-0140[07]:[^(]*\(([^)]+)\))re", std::regex::icase);
    if (std::regex_search(text, m, notNull) || std::regex_search(text, m, oraNotNull))
        return "O campo " + columnPhrase(tableAndColumn(m[1])) + " é obrigatório e não foi informado.";

    static const std::regex pgNotNull(R"re(null value in column "(\w+)" of relation "(\w+)" violates not-null constraint)re");
    if (std::regex_search(text, m, pgNotNull))
        return "O campo " + columnPhrase({m[2], m[1]}) + " é obrigatório e não foi informado.";
    // PostgreSQL: the key's constraint ("TABLE_pkey" for a primary key) and, in its detail, the key's columns.
    static const std::regex pgUnique(R"re(duplicate key value violates unique constraint "(\w+?)(?:_pkey|_key)?")re");
    if (std::regex_search(text, m, pgUnique)) {
        const std::string table = m[1];
        static const std::regex keyColumns(R"re(Key \(([^)]*)\)=)re");
        std::smatch k;
        if (std::regex_search(text, k, keyColumns))
            return "Registro já existente: a tabela " + table + " já tem um registro com os mesmos valores de " +
                   unquote(k[1]) + ".";
        return "Registro já existente: já há um registro com a mesma chave.";
    }
    static const std::regex unique(R"re((?:UNIQUE|PRIMARY KEY) constraint failed: ([\w.]+)((?:, [\w.]+)*))re");
    if (std::regex_search(text, m, unique)) {
        auto tc = tableAndColumn(m[1]);
        std::string cols = tc.second;
        std::string rest = m[2];
        static const std::regex more(R"re(, [\w]+\.(\w+))re");
        for (std::sregex_iterator it(rest.begin(), rest.end(), more), end; it != end; ++it)
            cols += ", " + (*it)[1].str();
        return "Registro já existente: a tabela " + tc.first + " já tem um registro com os mesmos valores de " +
               cols + ".";
    }
    if (text.find("ORA-00001") != std::string::npos)
        return "Registro já existente: já há um registro com a mesma chave.";

    if (text.find("CHECK constraint failed") != std::string::npos || text.find("ORA-02290") != std::string::npos)
        return "O valor informado não é aceito pelas regras do banco de dados.";
    if (text.find("FOREIGN KEY constraint failed") != std::string::npos ||
        text.find("ORA-02291") != std::string::npos || text.find("ORA-02292") != std::string::npos)
        return "O registro está relacionado a outro registro que não existe ou que depende dele.";

    static const std::regex busy(
        R"re(database (?:table |schema )?is locked|database is busy|SQLITE_BUSY|ORA-00054|ORA-00060|ORA-30006|deadlock detected|lock timeout|could not obtain lock|could not serialize access)re",
        std::regex::icase);
    if (std::regex_search(text, busy))
        return "O banco de dados está ocupado com outra operação. Aguarde alguns instantes e tente novamente.";

    static const std::regex full(R"re(database or disk is full|disk is full|No space left|ORA-01653|ORA-01654)re",
                                 std::regex::icase);
    if (std::regex_search(text, full))
        return "Não há espaço livre no disco do banco de dados. A operação não foi gravada; avise o suporte.";
    static const std::regex io(R"re(disk I/O error|I/O error|ORA-01115|ORA-27\d{3})re", std::regex::icase);
    if (std::regex_search(text, io))
        return "Falha de leitura ou gravação no disco do banco de dados. A operação não foi gravada; avise o "
               "suporte.";
    static const std::regex corrupt(R"re(malformed|file is not a database|ORA-01578)re", std::regex::icase);
    if (std::regex_search(text, corrupt))
        return "O arquivo do banco de dados está danificado. Avise o suporte.";
    static const std::regex readonly(R"re(readonly database|read-only|ORA-16000|ORA-00372)re", std::regex::icase);
    if (std::regex_search(text, readonly))
        return "O banco de dados está disponível somente para leitura. A operação não foi gravada.";
    static const std::regex cantOpen(R"re(unable to open database|ORA-03113|ORA-03114|ORA-12541|ORA-12170|server closed the connection unexpectedly|no connection to the server|could not connect to server|connection to server .* failed|terminating connection)re",
                                     std::regex::icase);
    if (std::regex_search(text, cantOpen))
        return "Não foi possível comunicar com o banco de dados. Verifique a conexão e tente novamente.";

    static const std::regex noTable(R"re(no such table: ([\w.]+))re", std::regex::icase);
    if (std::regex_search(text, m, noTable)) return "Tabela ou visão inexistente no banco de dados: " + m[1].str() + ".";
    if (text.find("ORA-00942") != std::string::npos) return "Tabela ou visão inexistente no banco de dados.";
    static const std::regex noColumn(R"re(no such column: ([\w.]+))re", std::regex::icase);
    if (std::regex_search(text, m, noColumn)) return "Coluna inexistente no banco de dados: " + m[1].str() + ".";
    static const std::regex oraIdent(R"re(ORA-00904:\s*("?[\w.$#"]+"?))re", std::regex::icase);
    if (std::regex_search(text, m, oraIdent))
        return "Coluna ou identificador inexistente no banco de dados: " + unquote(m[1]) + ".";
    static const std::regex noFunction(R"re(no such function: ([\w.]+))re", std::regex::icase);
    if (std::regex_search(text, m, noFunction))
        return "Rotina inexistente no servidor do banco de dados: " + m[1].str() + ".";
    static const std::regex ambiguous(R"re(ambiguous column name: ([\w.]+))re", std::regex::icase);
    if (std::regex_search(text, m, ambiguous) || text.find("ORA-00918") != std::string::npos)
        return "Comando inválido: o nome de coluna " + (m.size() > 1 ? m[1].str() + " " : std::string()) +
               "é ambíguo.";
    static const std::regex syntax(R"re(syntax error|ORA-00900|ORA-00933|ORA-00936)re", std::regex::icase);
    if (std::regex_search(text, syntax)) return "Comando SQL inválido: " + clean(text);
    static const std::regex pgNoRelation(R"re(relation "([\w.]+)" does not exist)re");
    if (std::regex_search(text, m, pgNoRelation)) return "Tabela ou visão inexistente no banco de dados: " + m[1].str() + ".";
    static const std::regex pgNoColumn(R"re(column "?([\w.]+)"? does not exist)re");
    if (std::regex_search(text, m, pgNoColumn)) return "Coluna inexistente no banco de dados: " + m[1].str() + ".";
    static const std::regex invalidNumber(R"re(ORA-01722|ORA-01858|ORA-01861|ORA-01843|ORA-01847|ORA-01830|invalid input syntax for type|date/time field value out of range)re",
                                          std::regex::icase);
    if (std::regex_search(text, invalidNumber)) return "Valor inválido: " + clean(text);

    std::string cleaned = clean(text);
    return cleaned.empty() ? "Ocorreu um erro sem descrição." : cleaned;
}

} // namespace

std::string translateError(std::string_view raw) {
    try {
        return translate(std::string(raw));
    } catch (...) {
        // The translation must never fail itself: the raw text is better than nothing.
        return std::string(raw);
    }
}

} // namespace fleetdb
