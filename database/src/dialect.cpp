// Translation of Oracle statement texts for SQLite. Works on tokens (literals, quoted identifiers and
// comments never change) grouped by parentheses; each query level is rewritten on its own.
#include "fleetdb/dialect.hpp"

#include "fleetdb/schema.hpp"
#include "fleetdb/server.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

namespace fleetdb {

DialectError::DialectError(const std::string& construct, size_t position)
    : std::runtime_error("Comando SQL não suportado pela base de dados: " + construct + " (posição " +
                         std::to_string(position + 1) + ")"),
      construct_(construct), position_(position) {}

namespace {

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// --- Tokens ------------------------------------------------------------------------------------------------

enum class Kind { Ident, Quoted, String, Number, Param, Op, Open, Close, Comma, Semicolon, Dot };

struct Token {
    Kind kind;
    std::string text; // as written
    std::string key;  // upper-cased text for identifiers and operators
    size_t pos;
};

bool identStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool identChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c == '#' || c >= 0x80; }

std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    size_t i = 0;
    const size_t n = s.size();
    auto add = [&](Kind k, size_t from, size_t to) {
        std::string text(s.substr(from, to - from));
        std::string key = (k == Kind::Ident || k == Kind::Op) ? upper(text) : text;
        out.push_back({k, std::move(text), std::move(key), from});
    };
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            if (end == std::string_view::npos) throw DialectError("comentário sem fim", i);
            i = end + 2;
        } else if (c == '\'') {
            size_t j = i + 1;
            for (;;) {
                if (j >= n) throw DialectError("texto sem aspas de fechamento", i);
                if (s[j] == '\'') {
                    if (j + 1 < n && s[j + 1] == '\'') {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            add(Kind::String, i, j + 1);
            i = j + 1;
        } else if (c == '"') {
            size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) throw DialectError("nome entre aspas sem fechamento", i);
            if (end == i + 1) throw DialectError("nome vazio entre aspas", i);
            add(Kind::Quoted, i, end + 1);
            i = end + 1;
        } else if (identStart(c)) {
            size_t j = i + 1;
            while (j < n && identChar(static_cast<unsigned char>(s[j]))) ++j;
            add(Kind::Ident, i, j);
            i = j;
        } else if (std::isdigit(c) || (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
            size_t j = i;
            while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            if (j < n && s[j] == '.' && !(j + 1 < n && s[j + 1] == '.')) {
                ++j;
                while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
            }
            if (j < n && (s[j] == 'e' || s[j] == 'E')) {
                size_t k = j + 1;
                if (k < n && (s[k] == '+' || s[k] == '-')) ++k;
                if (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) {
                    j = k;
                    while (j < n && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                }
            }
            if (j < n && identStart(static_cast<unsigned char>(s[j])) && (s[j] == 'f' || s[j] == 'F' || s[j] == 'd' || s[j] == 'D'))
                ++j; // Oracle's binary float and double suffixes
            add(Kind::Number, i, j);
            i = j;
        } else if (c == ':') {
            if (i + 1 < n && s[i + 1] == '=') throw DialectError("atribuição :=", i);
            size_t j = i + 1;
            if (j < n && s[j] == '"') {
                size_t end = s.find('"', j + 1);
                if (end == std::string_view::npos || end == j + 1) throw DialectError("parâmetro sem nome", i);
                add(Kind::Param, i, end + 1);
                i = end + 1;
                continue;
            }
            while (j < n && identChar(static_cast<unsigned char>(s[j]))) ++j;
            if (j == i + 1) throw DialectError("parâmetro sem nome", i);
            add(Kind::Param, i, j);
            i = j;
        } else if (c == '(') {
            add(Kind::Open, i, i + 1);
            ++i;
        } else if (c == ')') {
            add(Kind::Close, i, i + 1);
            ++i;
        } else if (c == ',') {
            add(Kind::Comma, i, i + 1);
            ++i;
        } else if (c == ';') {
            add(Kind::Semicolon, i, i + 1);
            ++i;
        } else if (c == '.') {
            add(Kind::Dot, i, i + 1);
            ++i;
        } else {
            static const char* two[] = {"||", "<>", "!=", "^=", "<=", ">=", "=>", "**"};
            size_t len = 0;
            for (const char* t : two)
                if (s.substr(i, 2) == t) len = 2;
            if (!len) {
                if (std::string_view("+-*/=<>").find(static_cast<char>(c)) == std::string_view::npos)
                    throw DialectError(std::string("caractere '") + static_cast<char>(c) + "'", i);
                len = 1;
            }
            std::string_view op = s.substr(i, len);
            if (op == "=>" || op == "**") throw DialectError(std::string("operador ") + std::string(op), i);
            add(Kind::Op, i, i + len);
            i += len;
        }
    }
    return out;
}

// --- Parenthesis tree --------------------------------------------------------------------------------------

struct Node {
    Token tok;                // for a group: its '(' token
    bool group = false;
    std::vector<Node> kids;   // a group's contents
    size_t end = 0;           // for a group: position just past its ')'
};

using Seq = std::vector<Node>;

// Deeper nesting than any statement of the module needs is refused before the tree is built: the translation
// recurses along it, and the database's own parser gives up not much deeper.
constexpr int kMaxNesting = 30;

void checkNesting(const std::vector<Token>& toks) {
    int depth = 0;
    for (const Token& t : toks) {
        if (t.kind == Kind::Open && ++depth > kMaxNesting)
            throw DialectError("mais de " + std::to_string(kMaxNesting) + " níveis de parênteses aninhados", t.pos);
        if (t.kind == Kind::Close) --depth;
    }
}

Seq buildTree(const std::vector<Token>& toks, size_t& i, bool nested) {
    Seq seq;
    while (i < toks.size()) {
        const Token& t = toks[i];
        if (t.kind == Kind::Open) {
            Node g{t, true, {}, 0};
            ++i;
            g.kids = buildTree(toks, i, true);
            if (i >= toks.size()) throw DialectError("parêntese sem fechamento", t.pos);
            g.end = toks[i].pos + 1;
            ++i;
            seq.push_back(std::move(g));
        } else if (t.kind == Kind::Close) {
            if (!nested) throw DialectError("parêntese fechado sem abertura", t.pos);
            return seq;
        } else {
            seq.push_back(Node{t, false, {}, 0});
            ++i;
        }
    }
    return seq;
}

bool isIdent(const Node& n) { return !n.group && n.tok.kind == Kind::Ident; }
bool isKey(const Node& n, std::string_view key) { return !n.group && n.tok.kind == Kind::Ident && n.tok.key == key; }
bool isOp(const Node& n, std::string_view op) { return !n.group && n.tok.kind == Kind::Op && n.tok.key == op; }
bool isKind(const Node& n, Kind k) { return !n.group && n.tok.kind == k; }
bool isOuterMark(const Node& n) { return n.group && n.kids.size() == 1 && isOp(n.kids[0], "+"); }
bool isQuery(const Seq& kids) { return !kids.empty() && (isKey(kids[0], "SELECT") || isKey(kids[0], "WITH")); }
size_t posOf(const Node& n) { return n.tok.pos; }

// Words that end an expression or start a clause: never the name of a column, alias or function.
const std::set<std::string>& reserved() {
    static const std::set<std::string> words{
        "SELECT", "FROM",  "WHERE",  "GROUP",     "BY",     "HAVING", "ORDER", "UNION",  "INTERSECT", "MINUS",
        "EXCEPT", "AND",   "OR",     "NOT",       "IN",     "IS",     "NULL",  "LIKE",   "BETWEEN",   "EXISTS",
        "CASE",   "WHEN",  "THEN",   "ELSE",      "END",    "AS",     "ON",    "JOIN",   "LEFT",      "RIGHT",
        "FULL",   "INNER", "OUTER",  "CROSS",     "NATURAL", "USING", "DISTINCT", "ALL", "UNIQUE",    "ASC",
        "DESC",   "NULLS", "FIRST",  "LAST",      "INTO",   "VALUES", "SET",   "UPDATE", "DELETE",    "INSERT",
        "FOR",    "CONNECT", "START", "WITH",     "PRIOR",  "ESCAPE", "ANY",   "SOME",   "BEGIN",     "DECLARE"};
    return words;
}
bool isName(const Node& n) { return isIdent(n) && !reserved().count(n.tok.key); }

// An identifier chain a.b.c starting at i; returns its end (i when there is none).
size_t chainEnd(const Seq& seq, size_t i) {
    if (i >= seq.size() || !(isIdent(seq[i]) || isKind(seq[i], Kind::Quoted))) return i;
    size_t j = i + 1;
    while (j + 1 < seq.size() && isKind(seq[j], Kind::Dot) &&
           (isIdent(seq[j + 1]) || isKind(seq[j + 1], Kind::Quoted) || isOp(seq[j + 1], "*")))
        j += 2;
    return j;
}

std::string nameOf(const Node& n) {
    if (n.tok.kind == Kind::Quoted) return n.tok.text.substr(1, n.tok.text.size() - 2);
    return n.tok.key;
}

std::vector<std::string> chainParts(const Seq& seq, size_t from, size_t to) {
    std::vector<std::string> parts;
    for (size_t k = from; k < to; k += 2) parts.push_back(nameOf(seq[k]));
    return parts;
}

// Splits a sequence at top-level separators (commas).
std::vector<std::pair<size_t, size_t>> splitCommas(const Seq& seq, size_t from, size_t to) {
    std::vector<std::pair<size_t, size_t>> parts;
    size_t start = from;
    for (size_t k = from; k < to; ++k) {
        if (isKind(seq[k], Kind::Comma)) {
            parts.emplace_back(start, k);
            start = k + 1;
        }
    }
    parts.emplace_back(start, to);
    return parts;
}

std::string quoteIdent(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

// --- Translator --------------------------------------------------------------------------------------------

struct FromItem {
    size_t from, to;            // node range in the level
    std::string schema, table;  // empty table: a subquery
    std::string alias;
    bool outer = false;
    std::vector<std::pair<size_t, size_t>> onTerms; // node ranges of the conditions moved to its ON
    std::set<size_t> dependsOn;
};

// Words PostgreSQL must read as keywords, which the translation therefore never quotes as names.
const std::set<std::string>& postgresKeywords() {
    static const std::set<std::string> words{"TRUE",      "FALSE",     "DATE",         "TIMESTAMP",         "INTERVAL",
                                             "CURRENT_DATE", "CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "OF", "ONLY",
                                             "PARTITION"}; // OVER (PARTITION BY ...)
    return words;
}

class Translator {
public:
    Translator(std::string_view text, Target target) : text_(text), pg_(target == Target::PostgreSQL) {}

    Translation run() {
        auto toks = tokenize(text_);
        size_t i = 0;
        checkNesting(toks);
        Seq seq = buildTree(toks, i, false);
        // A trailing ';' (and Oracle's '/') after a single statement is not part of it.
        while (!seq.empty() && (isKind(seq.back(), Kind::Semicolon) || isOp(seq.back(), "/"))) seq.pop_back();
        if (seq.empty()) throw DialectError("comando vazio", 0);
        Translation t;
        const Node& first = seq.front();
        if (isKey(first, "BEGIN")) {
            t.block = true;
            translateBlock(seq, t);
        } else {
            for (const auto& n : seq)
                if (isKind(n, Kind::Semicolon)) throw DialectError("mais de um comando", posOf(n));
            t.statements.push_back(statement(seq, 0, seq.size()));
            t.statementParameters.push_back(std::move(statementParams_));
        }
        t.parameters = params_;
        return t;
    }

private:
    std::string_view text_;
    bool pg_;
    std::vector<std::string> params_;
    std::vector<std::string> statementParams_; // of the statement being translated
    int subqueries_ = 0;
    // Column references emitted as something else: the plain items of a DISTINCT evaluated first.
    std::map<std::string, std::string> substitute_;
    // Select-list aliases of the branch being translated, with their expressions' node ranges.
    std::vector<std::pair<std::string, std::pair<size_t, size_t>>> aliases_;

    std::string source(size_t from, size_t to) const { return std::string(text_.substr(from, to - from)); }

    void translateBlock(const Seq& seq, Translation& t) {
        size_t endAt = seq.size();
        if (!isKey(seq.back(), "END")) throw DialectError("bloco sem END", posOf(seq.back()));
        endAt = seq.size() - 1;
        size_t start = 1;
        for (size_t k = 1; k <= endAt; ++k) {
            if (k < endAt && !isKind(seq[k], Kind::Semicolon)) {
                if (isKey(seq[k], "BEGIN") || isKey(seq[k], "DECLARE") || isKey(seq[k], "EXCEPTION"))
                    throw DialectError("bloco PL/SQL aninhado ou com " + seq[k].tok.key, posOf(seq[k]));
                continue;
            }
            if (k > start) {
                // A lone name (package.procedure) is a procedure call.
                size_t ce = chainEnd(seq, start);
                bool call = ce == k || (ce + 1 == k && seq[ce].group && seq[ce].kids.empty());
                if (call && isName(seq[start]) && !reserved().count(seq[start].tok.key)) {
                    std::vector<std::string> parts = chainParts(seq, start, ce);
                    std::string name;
                    for (const auto& p : parts) name += (name.empty() ? "" : ".") + p;
                    t.statements.push_back("SELECT " + routine(name) + "()");
                } else {
                    t.statements.push_back(statement(seq, start, k));
                }
                t.statementParameters.push_back(std::move(statementParams_));
                statementParams_.clear();
            } else if (k < endAt) {
                throw DialectError("comando vazio no bloco", posOf(seq[k]));
            }
            start = k + 1;
        }
        if (t.statements.empty()) throw DialectError("bloco vazio", posOf(seq.front()));
    }

    std::string statement(const Seq& seq, size_t from, size_t to) {
        const Node& head = seq[from];
        if (isKey(head, "SELECT") || isKey(head, "WITH")) return query(seq, from, to, true);
        if (isKey(head, "INSERT")) {
            if (from + 2 >= to || !isKey(seq[from + 1], "INTO")) throw DialectError("INSERT sem INTO", posOf(head));
            size_t ce = chainEnd(seq, from + 2);
            if (ce == from + 2) throw DialectError("INSERT sem tabela", posOf(head));
            std::string out = "INSERT INTO " + chain(seq, from + 2, ce);
            size_t rest = ce;
            if (rest < to && seq[rest].group && !isQuery(seq[rest].kids)) {
                out += " (" + emit(seq[rest].kids, 0, seq[rest].kids.size()) + ")";
                ++rest;
            }
            return out + " " + emit(seq, rest, to);
        }
        if (isKey(head, "UPDATE")) return emit(seq, from, to);
        if (isKey(head, "DELETE")) {
            // Oracle allows DELETE without FROM.
            if (from + 1 < to && !isKey(seq[from + 1], "FROM")) return "DELETE FROM " + emit(seq, from + 1, to);
            return emit(seq, from, to);
        }
        if (head.group && isQuery(head.kids)) return query(seq, from, to, true);
        throw DialectError("comando " + (head.group ? std::string("(") : head.tok.text), posOf(head));
    }

    // --- Expressions ---

    // The end of the operand that starts at i (for the concatenation operator).
    size_t operandEnd(const Seq& seq, size_t i, size_t to) const {
        if (i >= to) return i;
        if (isOp(seq[i], "-") || isOp(seq[i], "+")) return operandEnd(seq, i + 1, to);
        if (isKey(seq[i], "CASE")) {
            int depth = 0;
            for (size_t k = i; k < to; ++k) {
                if (isKey(seq[k], "CASE")) ++depth;
                if (isKey(seq[k], "END") && --depth == 0) return k + 1;
            }
            throw DialectError("CASE sem END", posOf(seq[i]));
        }
        if (isDateLiteral(seq, i, to)) return i + 2;
        if (isIdent(seq[i]) && reserved().count(seq[i].tok.key)) return i + 1;
        if (isIdent(seq[i]) || isKind(seq[i], Kind::Quoted)) {
            size_t ce = chainEnd(seq, i);
            if (ce < to && seq[ce].group && !isOuterMark(seq[ce])) return ce + 1;
            return ce;
        }
        return i + 1;
    }

    // Whether an operand of an arithmetic operator can start at the node (`start`), or ends there, so that a sign
    // after it adds or subtracts.
    static bool operandEdge(const Node& n, bool start) {
        if (n.group) return !isOuterMark(n);
        switch (n.tok.kind) {
        case Kind::Number:
        case Kind::String:
        case Kind::Param:
        case Kind::Quoted:
            return true;
        case Kind::Ident:
            return !reserved().count(n.tok.key) || n.tok.key == "NULL" || n.tok.key == (start ? "CASE" : "END");
        case Kind::Op:
            return start ? n.tok.key == "-" || n.tok.key == "+" : n.tok.key == "*"; // t.*
        default:
            return false;
        }
    }
    static bool operandStart(const Node& n) { return operandEdge(n, true); }
    static bool operandLast(const Node& n) { return operandEdge(n, false); }

    // The end of the product or quotient that starts at i: operands joined by * and /, which bind tighter than
    // the other operators.
    size_t termEnd(const Seq& seq, size_t i, size_t to) const {
        size_t e = operandEnd(seq, i, to);
        if (i >= to || !operandStart(seq[i])) return e;
        while (e + 1 < to && (isOp(seq[e], "*") || isOp(seq[e], "/")) && operandStart(seq[e + 1]))
            e = operandEnd(seq, e + 1, to);
        return e;
    }

    // Oracle's / always divides as decimals, and a zero divisor is an error: SQLite's / truncates integers and
    // gives NULL for a zero divisor, PostgreSQL's truncates integers and refuses a zero divisor. Decimals on
    // PostgreSQL divide as Oracle does.
    std::string emitTerm(const Seq& seq, size_t from, size_t to) {
        size_t e = operandEnd(seq, from, to);
        if (e >= to) return emitOperand(seq, from, e);
        std::string out = emitOperand(seq, from, e);
        while (e < to) {
            const bool divide = isOp(seq[e], "/");
            const size_t next = operandEnd(seq, e + 1, to);
            const std::string operand = emitOperand(seq, e + 1, next);
            if (!divide) out += " * " + operand;
            else if (pg_) out = "trim_scale(CAST(" + out + " AS NUMERIC) / " + operand + ")";
            else out = "ORA_DIV(" + out + ", " + operand + ")";
            e = next;
        }
        return out;
    }

    std::string emit(const Seq& seq, size_t from, size_t to) {
        std::string out;
        auto append = [&](const std::string& piece) {
            if (piece.empty()) return;
            if (!out.empty() && out.back() != '(' && out.back() != '.' && piece[0] != ')' && piece[0] != '.' &&
                piece[0] != ',')
                out += ' ';
            out += piece;
        };
        size_t i = from;
        bool afterOperand = false;
        // Oracle's LIKE has no escape character unless ESCAPE names one; PostgreSQL's escapes with a backslash
        // unless told otherwise, so that a search word's backslash would mean something else there.
        constexpr size_t kNone = static_cast<size_t>(-1);
        size_t noEscapeAt = kNone;
        while (i < to) {
            if (i == noEscapeAt) {
                append("ESCAPE ''");
                noEscapeAt = kNone;
            }
            if (pg_ && isKey(seq[i], "LIKE")) {
                const size_t end = patternEnd(seq, i + 1, to);
                if (end >= to || !isKey(seq[end], "ESCAPE")) noEscapeAt = end;
            }
            // A sign after an operand adds or subtracts; it is no part of the next operand.
            if (afterOperand && (isOp(seq[i], "-") || isOp(seq[i], "+"))) {
                append(emitNode(seq, i));
                ++i;
                afterOperand = false;
                continue;
            }
            size_t e = termEnd(seq, i, to);
            if (e > i && e < to && isOp(seq[e], "||")) {
                std::vector<std::string> operands{emitTerm(seq, i, e)};
                size_t k = e;
                while (k < to && isOp(seq[k], "||")) {
                    size_t oe = termEnd(seq, k + 1, to);
                    if (oe == k + 1 && (k + 1 >= to || isOp(seq[k + 1], "||")))
                        throw DialectError("operando de || ausente", posOf(seq[k]));
                    operands.push_back(emitTerm(seq, k + 1, oe));
                    k = oe;
                }
                // Oracle's || reads NULL as an empty text, and an empty result is NULL.
                std::string joined;
                for (const auto& o : operands) {
                    const bool literal = o.size() > 2 && o.front() == '\'' && o.back() == '\'';
                    joined += (joined.empty() ? "" : " || ") +
                              (literal ? o : pg_ ? "COALESCE(CAST(" + o + " AS TEXT), '')" : "IFNULL(" + o + ", '')");
                }
                append("NULLIF(" + joined + ", '')");
                i = k;
                afterOperand = true;
            } else if (e > i) {
                append(emitTerm(seq, i, e));
                afterOperand = operandLast(seq[e - 1]);
                i = e;
            } else {
                append(emitNode(seq, i));
                afterOperand = false;
                ++i;
            }
        }
        if (noEscapeAt != kNone) append("ESCAPE ''");
        return out;
    }

    // The end of a LIKE's pattern that starts at i: terms joined by ||, + and -, which bind tighter than LIKE; emit
    // steps through an expression by the same terms, so that it reaches this end.
    size_t patternEnd(const Seq& seq, size_t i, size_t to) const {
        for (size_t e = termEnd(seq, i, to);; e = termEnd(seq, e + 1, to)) {
            if (e <= i || e + 1 >= to || !(isOp(seq[e], "||") || isOp(seq[e], "+") || isOp(seq[e], "-"))) return e;
            i = e;
        }
    }

    std::string emitOperand(const Seq& seq, size_t from, size_t to) {
        const Node& n = seq[from];
        if ((isOp(n, "-") || isOp(n, "+")) && from + 1 < to) {
            const std::string rest = emitOperand(seq, from + 1, to);
            // "- -1" stays apart: "--" would begin a comment.
            return n.tok.text + (rest[0] == '-' || rest[0] == '+' ? " " : "") + rest;
        }
        if (isKey(n, "CASE")) return "CASE " + emit(seq, from + 1, to - 1) + " END";
        if (isDateLiteral(seq, from, to)) return dateLiteral(seq[from + 1]);
        if (isIdent(n) && reserved().count(n.tok.key)) return emitNode(seq, from);
        if (isIdent(n) || isKind(n, Kind::Quoted)) {
            size_t ce = chainEnd(seq, from);
            if (ce < to && seq[ce].group && !isOuterMark(seq[ce])) return call(seq, from, ce, seq[ce]);
            if (!substitute_.empty())
                if (auto it = substitute_.find(chainKey(seq, from, ce)); it != substitute_.end()) return it->second;
            if (ce - from == 1 && isIdent(n)) return emitNode(seq, from);
            return chain(seq, from, ce);
        }
        return emitNode(seq, from);
    }

    // A dotted name as the target reads it: on PostgreSQL every unquoted part is quoted in upper case.
    std::string chain(const Seq& seq, size_t from, size_t to) const {
        std::string out;
        for (size_t k = from; k < to; ++k)
            out += pg_ && isIdent(seq[k]) ? quoteIdent(seq[k].tok.key) : seq[k].tok.text;
        return out;
    }

    std::string routine(const std::string& name) const { return pg_ ? postgresRoutineName(name) : routineSqlName(name); }

    // A column reference by its table and column (or the column alone), as the text names them.
    static std::string chainKey(const Seq& seq, size_t from, size_t to) {
        auto parts = chainParts(seq, from, to);
        if (parts.size() == 1) return parts[0];
        return parts[parts.size() - 2] + "." + parts.back();
    }

    // A single word: Oracle's pseudo-columns become the server's functions.
    std::string word(const Node& n) {
        if (n.tok.key == "SYSDATE") return pg_ ? postgresRoutineName("TRIVO.SYSDATE") + "()" : std::string(kSysdateFunction) + "()";
        if (n.tok.key == "UID") return pg_ ? postgresRoutineName("TRIVO.UID") + "()" : std::string(kUidFunction) + "()";
        if (n.tok.key == "ROWNUM" || n.tok.key == "ROWID" || n.tok.key == "PRIOR" || n.tok.key == "MERGE" ||
            n.tok.key == "PIVOT" || n.tok.key == "UNPIVOT" || n.tok.key == "SYSTIMESTAMP")
            throw DialectError(n.tok.key, posOf(n));
        if (pg_ && !reserved().count(n.tok.key) && !postgresKeywords().count(n.tok.key)) return quoteIdent(n.tok.key);
        return n.tok.text;
    }

    std::string emitNode(const Seq& seq, size_t i) {
        const Node& n = seq[i];
        if (n.group) {
            if (isOuterMark(n)) throw DialectError("junção externa (+) fora de uma condição do WHERE", posOf(n));
            if (isQuery(n.kids)) return "(" + query(n.kids, 0, n.kids.size(), false) + ")";
            return "(" + emit(n.kids, 0, n.kids.size()) + ")";
        }
        switch (n.tok.kind) {
        case Kind::Param: {
            std::string name = ":" + normalizeParameter(n.tok.text.substr(1));
            if (std::find(params_.begin(), params_.end(), name) == params_.end()) params_.push_back(name);
            auto at = std::find(statementParams_.begin(), statementParams_.end(), name);
            if (at == statementParams_.end()) at = statementParams_.insert(at, name);
            return pg_ ? "$" + std::to_string(at - statementParams_.begin() + 1) : name;
        }
        case Kind::String:
            return n.tok.text == "''" ? "NULL" : n.tok.text; // Oracle's empty text is NULL
        case Kind::Number: {
            std::string t = n.tok.text;
            if (!t.empty() && std::isalpha(static_cast<unsigned char>(t.back()))) t.pop_back();
            return t;
        }
        case Kind::Ident:
            if (n.tok.key == "MINUS") return "EXCEPT";
            if (n.tok.key == "CONNECT" || n.tok.key == "START" || n.tok.key == "MERGE")
                if (i + 1 < seq.size() && (isKey(seq[i + 1], "BY") || isKey(seq[i + 1], "WITH") || isKey(seq[i + 1], "INTO")))
                    throw DialectError(n.tok.key + " " + seq[i + 1].tok.key, posOf(n));
            return word(n);
        case Kind::Op:
            if (n.tok.key == "^=") return "<>";
            return n.tok.text;
        default:
            return n.tok.text;
        }
    }

    std::string args(const Node& group) { return "(" + emit(group.kids, 0, group.kids.size()) + ")"; }

    // DATE 'YYYY-MM-DD': that day at midnight, as the database keeps dates.
    static bool isDateLiteral(const Seq& seq, size_t i, size_t to) {
        return i + 1 < to && isKey(seq[i], "DATE") && isKind(seq[i + 1], Kind::String);
    }
    std::string dateLiteral(const Node& literal) const {
        const std::string& t = literal.tok.text;
        int y = 0, m = 0, d = 0, n = 0;
        const std::string inside = t.substr(1, t.size() - 2);
        if (std::sscanf(inside.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &n) != 3 || static_cast<size_t>(n) != inside.size() ||
            inside.find_first_not_of("0123456789-") != std::string::npos || y < 1 || m < 1 || m > 12 || d < 1 ||
            d > daysInMonth(y, m))
            throw DialectError("data inválida no literal DATE " + t + " (use DATE 'AAAA-MM-DD')", posOf(literal));
        char buf[64];
        std::snprintf(buf, sizeof buf, "'%04d-%02d-%02d 00:00:00'", y, m, d);
        return pg_ ? std::string("CAST(") + buf + " AS TIMESTAMP(0))" : std::string(buf);
    }
    static int daysInMonth(int y, int m) {
        static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 29 : days[m - 1];
    }

    // TO_CHAR(value[, 'format']): a date in a format of day, month, year, hours, minutes and seconds, or a value
    // as text. The format is checked here, so that one the databases would read apart is refused before it runs.
    std::string toChar(const Node& group) {
        auto parts = splitCommas(group.kids, 0, group.kids.size());
        for (auto [f, t] : parts)
            if (f == t) throw DialectError("argumento vazio em TO_CHAR", posOf(group));
        if (parts.size() > 2) throw DialectError("TO_CHAR com mais de dois argumentos", posOf(group));
        std::string out = (pg_ ? postgresRoutineName("TRIVO.ORA_TO_CHAR") : std::string("ORA_TO_CHAR")) + "(" +
                          emit(group.kids, parts[0].first, parts[0].second);
        if (parts.size() == 2) {
            const auto [f, t] = parts[1];
            if (t - f != 1 || !isKind(group.kids[f], Kind::String))
                throw DialectError("TO_CHAR com formato que não é um texto entre aspas", posOf(group.kids[f]));
            checkDateFormat(group.kids[f]);
            out += ", " + emitNode(group.kids, f);
        }
        return out + ")";
    }
    static void checkDateFormat(const Node& literal) {
        const std::string f = upper(literal.tok.text.substr(1, literal.tok.text.size() - 2));
        for (size_t i = 0; i < f.size();) {
            size_t len = 0;
            for (const char* element : {"YYYY", "HH24", "YY", "MM", "DD", "MI", "SS"})
                if (f.compare(i, std::strlen(element), element) == 0) {
                    len = std::strlen(element);
                    break;
                }
            if (!len && std::string_view(" /-:.,").find(f[i]) != std::string_view::npos) len = 1;
            if (!len)
                throw DialectError("formato de data não suportado em TO_CHAR: " + literal.tok.text +
                                       " (use DD, MM, YYYY, YY, HH24, MI, SS e os separadores / - : . ,)",
                                   posOf(literal) + 1 + i);
            i += len;
        }
    }

    std::string call(const Seq& seq, size_t from, size_t chainEndAt, const Node& group) {
        std::vector<std::string> parts = chainParts(seq, from, chainEndAt);
        if (parts.size() > 1) {
            std::string name;
            for (const auto& p : parts) name += (name.empty() ? "" : ".") + p;
            return routine(name) + args(group);
        }
        const std::string& f = parts[0];
        if (f == "DECODE") return decode(group);
        if (f == "NVL") return (pg_ ? "COALESCE" : "IFNULL") + args(group);
        if (f == "SUBSTR") return (pg_ ? postgresRoutineName("TRIVO.ORA_SUBSTR") : "ORA_SUBSTR") + args(group);
        if (f == "TO_CHAR") return toChar(group);
        if (f == "TO_DATE") return (pg_ ? postgresRoutineName("TRIVO.ORA_TO_DATE") : "ORA_TO_DATE") + args(group);
        return seq[from].tok.text + args(group);
    }

    // DECODE(x, s1, r1, ..., [default]): the first match wins, and NULL matches NULL.
    std::string decode(const Node& group) {
        auto parts = splitCommas(group.kids, 0, group.kids.size());
        if (parts.size() < 3 || (parts.size() == 1 && parts[0].first == parts[0].second))
            throw DialectError("DECODE com menos de três argumentos", posOf(group));
        std::vector<std::string> a;
        for (auto [f, t] : parts) {
            if (f == t) throw DialectError("argumento vazio em DECODE", posOf(group));
            a.push_back(emit(group.kids, f, t));
        }
        // With only non-NULL literals to match, a simple CASE compares the same way and reads x once.
        bool literals = true;
        for (size_t k = 1; k + 1 < a.size(); k += 2) {
            const auto& [f, t] = parts[k];
            literals = literals && t - f == 1 && (isKind(group.kids[f], Kind::Number) ||
                                                  (isKind(group.kids[f], Kind::String) && group.kids[f].tok.text != "''"));
        }
        std::string out = literals ? "CASE " + a[0] : std::string("CASE");
        size_t k = 1;
        for (; k + 1 < a.size(); k += 2)
            out += literals ? " WHEN " + a[k] + " THEN " + a[k + 1]
                            : " WHEN (" + a[0] + ")" + (pg_ ? " IS NOT DISTINCT FROM " : " IS ") + "(" + a[k] + ") THEN " + a[k + 1];
        if (k < a.size()) out += " ELSE " + a[k];
        return out + " END";
    }

    // --- Queries ---

    std::string query(const Seq& seq, size_t from, size_t to, bool outermost) {
        if (isKey(seq[from], "WITH")) throw DialectError("WITH", posOf(seq[from]));
        // Compound queries: each branch is a query level of its own.
        std::string out;
        size_t start = from;
        bool firstBranch = true;
        for (size_t k = from; k <= to; ++k) {
            bool setOp = k < to && (isKey(seq[k], "UNION") || isKey(seq[k], "INTERSECT") || isKey(seq[k], "MINUS") ||
                                    isKey(seq[k], "EXCEPT"));
            if (k < to && !setOp) continue;
            if (start >= k) throw DialectError("consulta vazia", k < to ? posOf(seq[k]) : posOf(seq[from]));
            if (seq[start].group && isQuery(seq[start].kids) && k - start == 1)
                out += (out.empty() ? "" : " ") + emitNode(seq, start);
            else if (isKey(seq[start], "SELECT"))
                out += (out.empty() ? "" : " ") + branch(seq, start, k, outermost && firstBranch);
            else
                throw DialectError("esperado SELECT", posOf(seq[start]));
            if (k == to) break;
            out += " " + emitNode(seq, k);
            start = k + 1;
            if (start < to && isKey(seq[start], "ALL")) {
                out += " ALL";
                ++start;
            }
            firstBranch = false;
        }
        return out;
    }

    struct Clauses {
        size_t select = 0, from = 0, where = 0, group = 0, having = 0, order = 0, end = 0;
    };

    std::string branch(const Seq& seq, size_t from, size_t to, bool nameColumns) {
        Clauses c;
        c.select = from;
        c.end = to;
        size_t npos = static_cast<size_t>(-1);
        c.from = c.where = c.group = c.having = c.order = npos;
        for (size_t k = from + 1; k < to; ++k) {
            const Node& n = seq[k];
            if (isKey(n, "FROM") && c.from == npos) c.from = k;
            else if (isKey(n, "WHERE") && c.where == npos) c.where = k;
            else if (isKey(n, "GROUP") && c.group == npos) c.group = k;
            else if (isKey(n, "HAVING") && c.having == npos) c.having = k;
            else if (isKey(n, "ORDER") && c.order == npos) c.order = k;
            else if (isKey(n, "CONNECT") || (isKey(n, "START") && k + 1 < to && isKey(seq[k + 1], "WITH")))
                throw DialectError(n.tok.key + " " + (k + 1 < to ? seq[k + 1].tok.key : ""), posOf(n));
            else if (isKey(n, "FOR") && k + 1 < to && isKey(seq[k + 1], "UPDATE"))
                throw DialectError("FOR UPDATE", posOf(n));
            else if (isKey(n, "INTO")) throw DialectError("SELECT INTO", posOf(n));
        }
        auto next = [&](size_t after) {
            size_t best = to;
            for (size_t p : {c.from, c.where, c.group, c.having, c.order})
                if (p != npos && p > after && p < best) best = p;
            return best;
        };

        std::vector<FromItem> items;
        std::vector<std::pair<size_t, size_t>> whereTerms;
        bool hasMarks = false;
        if (c.from != npos) {
            items = fromItems(seq, c.from + 1, next(c.from));
            if (c.where != npos) {
                whereTerms = andTerms(seq, c.where + 1, next(c.where));
                for (auto [f, t] : whereTerms)
                    if (containsMark(seq, f, t)) hasMarks = true;
            }
        }
        if (hasMarks) assignOuterJoins(seq, items, whereTerms);

        aliases_.clear();
        const size_t selectEnd = c.from != npos ? c.from : next(c.select);
        std::string out = "SELECT " + selectList(seq, c.select + 1, selectEnd, nameColumns);
        std::string fromWhere;
        if (c.from != npos) {
            fromWhere += " FROM " + (hasMarks ? joinChain(seq, items) : fromList(seq, c.from + 1, next(c.from)));
        }
        if (c.where != npos) {
            std::string where;
            for (auto [f, t] : whereTerms) {
                if (f == t) continue;
                if (!hasMarks && containsMarkDeep(seq, f, t))
                    throw DialectError("junção externa (+) fora de uma condição do WHERE", posOf(seq[f]));
                where += (where.empty() ? "" : " AND ") + whereTerm(seq, f, t);
            }
            if (!pg_)
                for (auto [f, t] : whereTerms)
                    for (const std::string& hint : rangeHints(seq, f, t, items)) where += " AND " + hint;
            if (!where.empty()) fromWhere += " WHERE " + where;
        }
        if (c.from != npos && c.group == npos && c.having == npos && !hasMarks)
            if (auto rewritten = distinctByKey(seq, c.select + 1, selectEnd, items, whereTerms, c.order, to, nameColumns))
                return *rewritten;
        if (pg_ && c.from != npos && c.group == npos && c.having == npos)
            if (auto rewritten = distinctFirst(seq, c.select + 1, selectEnd, fromWhere, c.order, to, items, nameColumns))
                return *rewritten;
        out += fromWhere;
        if (c.group != npos) out += " " + emit(seq, c.group, next(c.group));
        if (c.having != npos) out += " " + emit(seq, c.having, next(c.having));
        if (c.order != npos) out += " " + orderBy(seq, c.order, to, items);
        return out;
    }

    // Whether a range calls a server routine (a qualified name with arguments), or holds a subquery, anywhere.
    static bool callsRoutine(const Seq& seq, size_t f, size_t t) {
        for (size_t k = f; k < t; ++k) {
            if (seq[k].group) {
                if (callsRoutine(seq[k].kids, 0, seq[k].kids.size())) return true;
                continue;
            }
            const size_t ce = chainEnd(seq, k);
            if (ce > k + 1 && ce < t && seq[ce].group && !isOuterMark(seq[ce])) return true;
        }
        return false;
    }
    static bool holdsQuery(const Seq& seq, size_t f, size_t t) {
        for (size_t k = f; k < t; ++k)
            if (seq[k].group && (isQuery(seq[k].kids) || holdsQuery(seq[k].kids, 0, seq[k].kids.size()))) return true;
        return false;
    }
    // The column references of a range by chainKey; false when it holds something else that names a column
    // (a pseudo-column, an outer-join mark).
    static bool columnRefs(const Seq& seq, size_t f, size_t t, std::vector<std::string>& refs) {
        for (size_t k = f; k < t;) {
            const Node& n = seq[k];
            if (n.group) {
                if (isOuterMark(n) || !columnRefs(n.kids, 0, n.kids.size(), refs)) return false;
                ++k;
                continue;
            }
            if ((isIdent(n) && !reserved().count(n.tok.key) && !postgresKeywords().count(n.tok.key)) || isKind(n, Kind::Quoted)) {
                const size_t ce = chainEnd(seq, k);
                if (ce < t && seq[ce].group && !isOuterMark(seq[ce])) {
                    k = ce; // a function's name; its arguments are looked at next
                    continue;
                }
                refs.push_back(chainKey(seq, k, ce));
                k = ce;
                continue;
            }
            ++k;
        }
        return true;
    }

    // What a range names of the FROM items, subqueries included: whether it names one of `targets` (a qualifier
    // that resolves to one, or a bare name that is a column of one's table: a subquery's bare name may reach out to
    // it), and whether, outside subqueries, a name resolves to no single item.
    struct Naming {
        bool target = false, unresolved = false;
    };
    void naming(const Seq& seq, size_t f, size_t t, const std::vector<FromItem>& items, const std::set<size_t>& targets,
                bool inSubquery, Naming& out) const {
        for (size_t k = f; k < t;) {
            const Node& n = seq[k];
            if (n.group) {
                if (isOuterMark(n)) out.unresolved = true;
                else naming(n.kids, 0, n.kids.size(), items, targets, inSubquery || isQuery(n.kids), out);
                ++k;
                continue;
            }
            if (!(isIdent(n) || isKind(n, Kind::Quoted)) || reserved().count(n.tok.key)) {
                ++k;
                continue;
            }
            const size_t ce = chainEnd(seq, k);
            if (ce < t && seq[ce].group && !isOuterMark(seq[ce])) {
                k = ce; // a function: its arguments next
                continue;
            }
            const auto parts = chainParts(seq, k, ce);
            if (parts.size() >= 2) {
                const size_t item = resolve(items, std::vector<std::string>(parts.begin(), parts.end() - 1));
                if (item == static_cast<size_t>(-2) || (item < items.size() && targets.count(item))) out.target = true;
                if (!inSubquery && item >= items.size()) out.unresolved = true;
            } else {
                for (size_t target : targets) {
                    const Table* table = findTable(items[target].schema.empty() ? "TRIVO_FRO" : items[target].schema, items[target].table);
                    if (!table || table->column(parts[0])) out.target = true;
                }
                if (!inSubquery && (n.tok.kind != Kind::Ident || resolveColumn(items, parts[0]) >= items.size())) out.unresolved = true;
            }
            k = ce == k ? k + 1 : ce;
        }
    }

    // A column reference `item.column` spanning exactly [f, t); npos item when it is none.
    std::pair<size_t, std::string> plainColumn(const Seq& seq, size_t f, size_t t, const std::vector<FromItem>& items) const {
        const size_t ce = chainEnd(seq, f);
        if (ce != t || ce == f) return {static_cast<size_t>(-1), {}};
        const auto parts = chainParts(seq, f, ce);
        if (parts.size() < 2) return {static_cast<size_t>(-1), {}};
        return {resolve(items, std::vector<std::string>(parts.begin(), parts.end() - 1)), parts.back()};
    }

    // SELECT DISTINCT whose rows are one per row of a table: the server sorts or hashes the whole join to drop
    // duplicates before it gives the first row, which a list of a million tires waits seconds for (the embedded
    // database keeps every row it gave to drop the next ones, which costs it half the list's time).
    // When the list holds a table's whole primary key, every other table joins it to at most one row (an equality
    // on each of its key's columns to a table already so joined), and the tables named nowhere in the list or the
    // order only filter (their conditions move into an EXISTS, which keeps a row once however many of theirs
    // match), no two rows can be equal: the same rows come without DISTINCT, in the order of an index, a screenful
    // at a time. Anything the reasoning cannot be sure of (outer joins, a name that resolves to no single table,
    // explicit joins, subqueries in the FROM) leaves the statement as it was.
    std::optional<std::string> distinctByKey(const Seq& seq, size_t from, size_t to, const std::vector<FromItem>& items,
                                             const std::vector<std::pair<size_t, size_t>>& whereTerms, size_t orderAt,
                                             size_t end, bool nameColumns) {
        const size_t npos = static_cast<size_t>(-1);
        if (from >= to || !(isKey(seq[from], "DISTINCT") || isKey(seq[from], "UNIQUE")) || items.size() < 2) return std::nullopt;
        for (const FromItem& it : items) {
            if (it.table.empty() || it.table == "\x01" || it.outer) return std::nullopt;
            if (!findTable(it.schema.empty() ? "TRIVO_FRO" : it.schema, it.table)) return std::nullopt;
        }
        // The items the list and the order name, and the key columns the list holds plainly.
        std::set<size_t> all;
        for (size_t k = 0; k < items.size(); ++k) all.insert(k);
        std::set<size_t> shown;
        std::map<size_t, std::set<std::string>> plainColumns;
        auto nameIn = [&](size_t f, size_t t) -> bool {
            for (size_t k = 0; k < items.size(); ++k) {
                Naming n;
                naming(seq, f, t, items, {k}, false, n);
                if (n.unresolved) return false;
                if (n.target) shown.insert(k);
            }
            return true;
        };
        for (auto [f, t] : splitCommas(seq, from + 1, to)) {
            if (f == t) return std::nullopt;
            auto [exprEnd, alias] = splitAlias(seq, f, t);
            if (exprEnd == f || (exprEnd - f == 1 && isOp(seq[f], "*"))) return std::nullopt;
            if (!nameIn(f, exprEnd)) return std::nullopt;
            if (auto [item, column] = plainColumn(seq, f, exprEnd, items); item < items.size()) plainColumns[item].insert(column);
        }
        if (orderAt != npos) {
            for (auto [f, t] : splitCommas(seq, orderAt + 2, end)) {
                size_t e = t;
                while (e > f && (isKey(seq[e - 1], "ASC") || isKey(seq[e - 1], "DESC") || isKey(seq[e - 1], "FIRST") ||
                                 isKey(seq[e - 1], "LAST") || isKey(seq[e - 1], "NULLS")))
                    --e;
                if (e == f || !nameIn(f, e)) return std::nullopt;
            }
        }
        std::set<size_t> filters; // named only by the conditions
        for (size_t k = 0; k < items.size(); ++k)
            if (!shown.count(k)) filters.insert(k);
        if (filters.size() == items.size()) return std::nullopt;
        // The conditions: those that name a filtering table go into its EXISTS; the others must resolve. A
        // parenthesized run of conditions joined by AND is taken apart, so that a criterion on the listed table
        // stays outside, where its index can serve it.
        struct Term {
            const Seq* in;
            size_t f, t;
        };
        std::vector<Term> terms, kept, moved;
        std::function<void(const Seq&, size_t, size_t)> flatten = [&](const Seq& in, size_t f, size_t t) {
            if (t - f == 1 && in[f].group && !isQuery(in[f].kids)) {
                const Seq& kids = in[f].kids;
                const auto inner = andTerms(kids, 0, kids.size());
                if (inner.size() > 1) {
                    for (auto [a, b] : inner) flatten(kids, a, b);
                    return;
                }
            }
            terms.push_back({&in, f, t});
        };
        for (auto [f, t] : whereTerms)
            if (f != t) flatten(seq, f, t);
        for (const Term& term : terms) {
            if (term.f == term.t) continue;
            Naming n;
            naming(*term.in, term.f, term.t, items, filters, false, n);
            if (n.unresolved) return std::nullopt;
            (n.target ? moved : kept).push_back(term);
        }
        // A table whose key the list holds, and the tables joined to it one row each.
        auto keyOf = [&](size_t item) { return findTable(items[item].schema.empty() ? "TRIVO_FRO" : items[item].schema, items[item].table)->primaryKey; };
        std::set<size_t> joined;
        for (size_t k : shown) {
            const auto key = keyOf(k);
            if (!key.empty() && std::all_of(key.begin(), key.end(), [&](const std::string& c) { return plainColumns[k].count(c) > 0; })) {
                joined.insert(k);
                break;
            }
        }
        if (joined.empty()) return std::nullopt;
        for (bool grew = true; grew;) {
            grew = false;
            for (size_t k : shown) {
                if (joined.count(k)) continue;
                const auto key = keyOf(k);
                if (key.empty()) continue;
                bool every = true;
                for (const std::string& column : key) {
                    bool found = false;
                    for (const Term& term : kept) {
                        const Seq& in = *term.in;
                        const size_t f = term.f, t = term.t;
                        const size_t left = chainEnd(in, f);
                        if (left == f || left >= t || !isOp(in[left], "=")) continue;
                        auto a = plainColumn(in, f, left, items);
                        auto b = plainColumn(in, left + 1, t, items);
                        if (b.first == k) std::swap(a, b);
                        found = found || (a.first == k && a.second == column && b.first != k && joined.count(b.first));
                    }
                    every = every && found;
                }
                if (every) {
                    joined.insert(k);
                    grew = true;
                }
            }
        }
        if (joined.size() != shown.size()) return std::nullopt;

        aliases_.clear();
        std::string out = "SELECT " + selectList(seq, from + 1, to, nameColumns) + " FROM ";
        bool first = true;
        for (size_t k : shown) {
            out += (first ? "" : ", ") + fromItem(seq, items[k].from, items[k].to);
            first = false;
        }
        std::string where;
        for (const Term& term : kept) where += (where.empty() ? "" : " AND ") + whereTerm(*term.in, term.f, term.t);
        if (!pg_)
            for (const Term& term : kept)
                for (const std::string& hint : rangeHints(*term.in, term.f, term.t, items)) where += " AND " + hint;
        if (!filters.empty()) {
            std::string sub = "SELECT 1 FROM ";
            first = true;
            for (size_t k : filters) {
                sub += (first ? "" : ", ") + fromItem(seq, items[k].from, items[k].to);
                first = false;
            }
            std::string inner;
            for (const Term& term : moved) inner += (inner.empty() ? "" : " AND ") + whereTerm(*term.in, term.f, term.t);
            if (!inner.empty()) sub += " WHERE " + inner;
            where += (where.empty() ? "" : " AND ") + std::string("EXISTS (") + sub + ")";
        }
        if (!where.empty()) out += " WHERE " + where;
        if (orderAt != npos) out += " " + orderBy(seq, orderAt, end, items);
        return out;
    }

    // SELECT DISTINCT with server routines in its list, on PostgreSQL. The server makes every row of a DISTINCT
    // before it gives the first, and so would run the routines for the whole table to show a screenful: the
    // available tires' list took most of a second on a fleet of 100,000 tires. When every routine's columns are
    // plain items of the same list, rows that agree on the other items agree on the routines too, so the distinct
    // rows of the other items, with the routines run on each, are the same rows: the routines then run only for
    // the rows a list reads.
    std::optional<std::string> distinctFirst(const Seq& seq, size_t from, size_t to, const std::string& fromWhere,
                                             size_t orderAt, size_t end, const std::vector<FromItem>& items,
                                             bool nameColumns) {
        if (from >= to || !(isKey(seq[from], "DISTINCT") || isKey(seq[from], "UNIQUE"))) return std::nullopt;
        struct Item {
            size_t f, exprEnd;
            std::string alias;
            bool plain = false, costly = false;
        };
        std::vector<Item> list;
        std::map<std::string, size_t> plainAt;
        for (auto [f, t] : splitCommas(seq, from + 1, to)) {
            if (f == t) return std::nullopt;
            auto [exprEnd, alias] = splitAlias(seq, f, t);
            if (exprEnd == f || holdsQuery(seq, f, exprEnd)) return std::nullopt;
            Item it{f, exprEnd, alias};
            const size_t ce = chainEnd(seq, f);
            if (ce == exprEnd && !isOp(seq[ce - 1], "*") && !(isIdent(seq[f]) && reserved().count(seq[f].tok.key))) {
                it.plain = true;
                if (!plainAt.emplace(chainKey(seq, f, ce), list.size()).second) return std::nullopt;
            } else if (exprEnd - f == 1 && isOp(seq[f], "*")) {
                return std::nullopt;
            } else {
                it.costly = callsRoutine(seq, f, exprEnd);
            }
            list.push_back(std::move(it));
        }
        bool anyCostly = false;
        for (const Item& it : list) {
            if (!it.costly) continue;
            anyCostly = true;
            std::vector<std::string> refs;
            if (!columnRefs(seq, it.f, it.exprEnd, refs)) return std::nullopt;
            for (const auto& ref : refs)
                if (!plainAt.count(ref)) return std::nullopt;
        }
        if (!anyCostly) return std::nullopt;
        // The order names plain items or the list's names, which the outer query has.
        if (orderAt != static_cast<size_t>(-1)) {
            std::vector<std::string> refs;
            if (!columnRefs(seq, orderAt + 2, end, refs)) return std::nullopt;
            for (const auto& ref : refs) {
                bool known = plainAt.count(ref) > 0;
                for (const Item& it : list) known = known || (!it.alias.empty() && (it.alias == ref || upper(it.alias) == ref));
                if (!known) return std::nullopt;
            }
        }
        std::string inner, outer;
        std::vector<std::string> innerName(list.size());
        for (size_t k = 0; k < list.size(); ++k) {
            if (list[k].costly) continue;
            innerName[k] = quoteIdent("frota_" + std::to_string(k + 1));
            inner += (inner.empty() ? "" : ", ") + emit(seq, list[k].f, list[k].exprEnd) + " AS " + innerName[k];
        }
        const std::string sub = quoteIdent("frota_distintos");
        for (const auto& [key, k] : plainAt) substitute_[key] = sub + "." + innerName[k];
        for (size_t k = 0; k < list.size(); ++k) {
            const Item& it = list[k];
            std::string name = it.alias;
            if (name.empty() && (nameColumns || it.plain)) name = derivedName(seq, it.f, it.exprEnd);
            const std::string expr = it.costly ? emit(seq, it.f, it.exprEnd) : sub + "." + innerName[k];
            outer += (outer.empty() ? "" : ", ") + expr + (name.empty() ? "" : " AS " + quoteIdent(name));
        }
        std::string out = "SELECT " + outer + " FROM (SELECT DISTINCT " + inner + fromWhere + ") AS " + sub;
        if (orderAt != static_cast<size_t>(-1)) out += " " + orderBy(seq, orderAt, end, items);
        substitute_.clear();
        return out;
    }

    // An optional criterion on a table's numeric key, `col = DECODE(:p, v, col, :p)` or `((:p <> v) AND (col = :p))
    // OR ((:p = v) AND (col <> n))` (or `col IS NOT NULL`), keeps the rows of a number range: the parameter's value
    // alone, or every number. The embedded database cannot see through the parameter's test to an index, and read a
    // million tires to find the one a card was opened on; the same range written as bounds it can (`BETWEEN` two
    // expressions of the parameter alone) lets it go straight to the row. The range is implied by the criterion
    // for a numeric column, so the rows are the same; for any other column no range is added.
    std::vector<std::string> rangeHints(const Seq& seq, size_t f, size_t t, const std::vector<FromItem>& items) {
        std::vector<std::string> out;
        while (t - f == 1 && seq[f].group && !isQuery(seq[f].kids)) { // ( ... ): the same condition
            const Seq& kids = seq[f].kids;
            auto terms = andTerms(kids, 0, kids.size());
            if (terms.size() > 1) {
                for (auto [a, b] : terms)
                    for (std::string& hint : rangeHints(kids, a, b, items)) out.push_back(std::move(hint));
                return out;
            }
            return rangeHints(kids, 0, kids.size(), items);
        }
        auto numeric = [&](const Seq& in, size_t a, size_t b) {
            const size_t ce = chainEnd(in, a);
            if (ce != b || ce == a) return false;
            const auto parts = chainParts(in, a, ce);
            const size_t item = parts.size() >= 2 ? resolve(items, std::vector<std::string>(parts.begin(), parts.end() - 1))
                                                  : (in[a].tok.kind == Kind::Ident ? resolveColumn(items, parts[0]) : static_cast<size_t>(-1));
            if (item >= items.size()) return false;
            const Table* table = findTable(items[item].schema.empty() ? "TRIVO_FRO" : items[item].schema, items[item].table);
            const Column* column = table ? table->column(parts.back()) : nullptr;
            // Only a table's key: a range over any other indexed column would lure the planner from the key's order
            // when the criterion is not given, and a list would sort all its rows before showing the first.
            return column && (column->type == ColumnType::Number || column->type == ColumnType::AutoKey) &&
                   table->primaryKey.size() == 1 && table->primaryKey[0] == column->name;
        };
        // The DECODE form.
        if (const size_t ce = chainEnd(seq, f); ce > f && ce + 3 == t && isOp(seq[ce], "=") && isKey(seq[ce + 1], "DECODE") &&
                                                seq[ce + 2].group && numeric(seq, f, ce)) {
            const Seq& args = seq[ce + 2].kids;
            auto parts = splitCommas(args, 0, args.size());
            if (parts.size() == 4 && parts[0].second - parts[0].first == 1 && parts[1].second - parts[1].first == 1 &&
                parts[3].second - parts[3].first == 1 && isKind(args[parts[0].first], Kind::Param) &&
                isKind(args[parts[1].first], Kind::Number) && isKind(args[parts[3].first], Kind::Param) &&
                sameParam(args[parts[0].first], args[parts[3].first]) && sameRange(args, parts[2].first, parts[2].second, seq, f, ce))
                out.push_back(hintFor(seq, f, ce, args[parts[0].first], args[parts[1].first]));
            return out;
        }
        // The OR form: two branches, each two conditions.
        auto ors = splitWord(seq, f, t, "OR");
        if (ors.size() != 2) return out;
        struct Branch {
            const Node *param = nullptr, *value = nullptr;
            bool equal = false; // the parameter's test: = (true) or <> (false)
            const Seq* in = nullptr;
            size_t colF = 0, colT = 0;
            bool columnIsParam = false, columnNotNull = false;
            const Node* columnParam = nullptr; // with columnIsParam: the parameter the column equals
        };
        auto branch = [&](size_t a, size_t b) -> std::optional<Branch> {
            const Seq* in = &seq;
            unwrap(in, a, b);
            auto terms = andTerms(*in, a, b);
            if (terms.size() != 2) return std::nullopt;
            Branch br;
            br.in = in;
            bool tested = false, columned = false;
            for (auto [x, y] : terms) {
                const Seq* s2 = in;
                unwrap(s2, x, y);
                const Seq& q = *s2;
                if (y - x == 3 && isKind(q[x], Kind::Param) && (isOp(q[x + 1], "=") || isOp(q[x + 1], "<>") || isOp(q[x + 1], "!=")) &&
                    isKind(q[x + 2], Kind::Number)) {
                    br.param = &q[x];
                    br.value = &q[x + 2];
                    br.equal = isOp(q[x + 1], "=");
                    tested = true;
                    continue;
                }
                const size_t ce = chainEnd(q, x);
                if (ce == x || !numeric(q, x, ce)) return std::nullopt;
                if (y == ce + 2 && isOp(q[ce], "=") && isKind(q[ce + 1], Kind::Param)) {
                    br.columnIsParam = true; // its parameter is checked against the test's below
                    br.columnParam = &q[ce + 1];
                    br.in = &q;
                    br.colF = x;
                    br.colT = ce;
                } else if ((y == ce + 2 && (isOp(q[ce], "<>") || isOp(q[ce], "!=")) && isKind(q[ce + 1], Kind::Number)) ||
                           (y == ce + 3 && isKey(q[ce], "IS") && isKey(q[ce + 1], "NOT") && isKey(q[ce + 2], "NULL"))) {
                    br.columnNotNull = true;
                    br.in = &q;
                    br.colF = x;
                    br.colT = ce;
                } else {
                    return std::nullopt;
                }
                columned = true;
            }
            if (!tested || !columned) return std::nullopt;
            return br;
        };
        auto first = branch(ors[0].first, ors[0].second);
        auto second = branch(ors[1].first, ors[1].second);
        if (!first || !second) return out;
        const Branch& picked = first->columnIsParam ? *first : *second;
        const Branch& other = first->columnIsParam ? *second : *first;
        if (!picked.columnIsParam || !other.columnNotNull || picked.equal || !other.equal ||
            !sameParam(*picked.param, *other.param) || !sameParam(*picked.param, *picked.columnParam) ||
            picked.value->tok.text != other.value->tok.text ||
            !sameRange(*picked.in, picked.colF, picked.colT, *other.in, other.colF, other.colT))
            return out;
        out.push_back(hintFor(*picked.in, picked.colF, picked.colT, *picked.param, *picked.value));
        return out;
    }

    // A range that is one parenthesized expression (not a subquery) stands for what it holds.
    static void unwrap(const Seq*& in, size_t& f, size_t& t) {
        while (t - f == 1 && (*in)[f].group && !isQuery((*in)[f].kids)) {
            in = &(*in)[f].kids;
            f = 0;
            t = in->size();
        }
    }

    std::string hintFor(const Seq& in, size_t colF, size_t colT, const Node& param, const Node& value) {
        const std::string p = ":" + normalizeParameter(param.tok.text.substr(1)), test = "CASE WHEN " + p + " <> " + value.tok.text + " THEN " + p;
        return emit(in, colF, colT) + " BETWEEN (" + test + " ELSE -9e999 END) AND (" + test + " ELSE 9e999 END)";
    }
    static bool sameParam(const Node& a, const Node& b) {
        return normalizeParameter(a.tok.text.substr(1)) == normalizeParameter(b.tok.text.substr(1));
    }
    // Whether two ranges name the same column the same way.
    static bool sameRange(const Seq& a, size_t af, size_t at, const Seq& b, size_t bf, size_t bt) {
        if (at - af != bt - bf) return false;
        for (size_t k = 0; k < at - af; ++k)
            if (a[af + k].group || b[bf + k].group || a[af + k].tok.kind != b[bf + k].tok.kind || a[af + k].tok.key != b[bf + k].tok.key)
                return false;
        return true;
    }
    // Splits a range at a keyword at its top level.
    static std::vector<std::pair<size_t, size_t>> splitWord(const Seq& seq, size_t f, size_t t, std::string_view word) {
        std::vector<std::pair<size_t, size_t>> parts;
        size_t start = f;
        int cases = 0;
        for (size_t k = f; k < t; ++k) {
            if (isKey(seq[k], "CASE")) ++cases;
            else if (isKey(seq[k], "END") && cases > 0) --cases;
            else if (cases == 0 && isKey(seq[k], word)) {
                parts.push_back({start, k});
                start = k + 1;
            }
        }
        parts.push_back({start, t});
        return parts;
    }

    // The optional-criterion idiom `col = DECODE(:p, v, col, :p)` as a condition of its own. Its CASE form reads
    // the column for every row, which costs a large list a third more than it needs; as a WHERE condition,
    // where unknown and false both drop the row, it keeps the same rows (NULL columns and a NULL parameter
    // included) as `(:p = v AND col IS NOT NULL) OR (:p <> v AND col = :p)`, whose tests of the parameter the
    // database evaluates once per run.
    std::string whereTerm(const Seq& seq, size_t f, size_t t) {
        const size_t ce = chainEnd(seq, f);
        const bool shape = ce > f && !isKey(seq[f], "NOT") && ce + 3 == t && isOp(seq[ce], "=") && isKey(seq[ce + 1], "DECODE") &&
                           seq[ce + 2].group;
        if (!shape) return emit(seq, f, t);
        const Seq& args = seq[ce + 2].kids;
        auto parts = splitCommas(args, 0, args.size());
        auto single = [&](size_t k) { return parts[k].second - parts[k].first == 1 ? &args[parts[k].first] : nullptr; };
        if (parts.size() != 4) return emit(seq, f, t);
        const Node* p = single(0);
        const Node* v = single(1);
        const Node* again = single(3);
        const auto [cf, ct] = parts[2];
        bool sameColumn = ct - cf == ce - f;
        for (size_t k = 0; sameColumn && k < ct - cf; ++k)
            sameColumn = !args[cf + k].group && args[cf + k].tok.kind == seq[f + k].tok.kind && args[cf + k].tok.key == seq[f + k].tok.key;
        const bool literal = v && (isKind(*v, Kind::Number) || (isKind(*v, Kind::String) && v->tok.text != "''"));
        if (!p || !isKind(*p, Kind::Param) || !again || !isKind(*again, Kind::Param) || !literal || !sameColumn ||
            normalizeParameter(p->tok.text.substr(1)) != normalizeParameter(again->tok.text.substr(1)))
            return emit(seq, f, t);
        const std::string column = emit(seq, f, ce), param = emit(args, parts[0].first, parts[0].second),
                          value = emit(args, parts[1].first, parts[1].second);
        return "((" + param + " = " + value + " AND " + column + " IS NOT NULL) OR (" + param + " <> " + value + " AND " +
               column + " = " + param + "))";
    }

    std::string selectList(const Seq& seq, size_t from, size_t to, bool nameColumns) {
        std::string out;
        size_t start = from;
        if (start < to && (isKey(seq[start], "DISTINCT") || isKey(seq[start], "UNIQUE"))) {
            out = "DISTINCT ";
            ++start;
        } else if (start < to && isKey(seq[start], "ALL")) {
            ++start;
        }
        if (start >= to) throw DialectError("SELECT sem colunas", posOf(seq[from - 1]));
        std::string items;
        for (auto [f, t] : splitCommas(seq, start, to)) {
            if (f == t) throw DialectError("coluna vazia na lista do SELECT", posOf(seq[std::min(f, to - 1)]));
            items += (items.empty() ? "" : ", ") + selectItem(seq, f, t, nameColumns);
        }
        return out + items;
    }

    // Oracle reports unquoted names in upper case and quoted aliases as written.
    // A select item's expression end and its alias (empty when it has none).
    std::pair<size_t, std::string> splitAlias(const Seq& seq, size_t f, size_t t) const {
        if (t - f >= 2 && (isName(seq[t - 1]) || isKind(seq[t - 1], Kind::Quoted))) {
            const Node& before = seq[t - 2];
            if (isKey(before, "AS")) return {t - 2, nameOf(seq[t - 1])};
            if (isKey(before, "END") || isKey(before, "NULL") || before.group || isKind(before, Kind::Number) ||
                isKind(before, Kind::String) || isKind(before, Kind::Param) || isKind(before, Kind::Quoted) || isName(before))
                return {t - 1, nameOf(seq[t - 1])};
        }
        return {t, {}};
    }

    // The name Oracle reports for an unnamed item: a column's name, or the expression's text, upper-cased, without
    // blanks. Empty for * and t.*, which keep the table's names.
    std::string derivedName(const Seq& seq, size_t f, size_t exprEnd) const {
        size_t ce = chainEnd(seq, f);
        if (ce == exprEnd) return isOp(seq[ce - 1], "*") ? std::string() : nameOf(seq[ce - 1]);
        if (exprEnd - f == 1 && isOp(seq[f], "*")) return {};
        size_t endPos = seq[exprEnd - 1].group ? seq[exprEnd - 1].end : posOf(seq[exprEnd - 1]) + seq[exprEnd - 1].tok.text.size();
        std::string text = source(posOf(seq[f]), endPos);
        std::string compact;
        bool inString = false;
        for (char ch : text) {
            if (ch == '\'') inString = !inString;
            if (!inString && std::isspace(static_cast<unsigned char>(ch))) continue;
            compact += inString ? ch : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        return compact;
    }

    std::string selectItem(const Seq& seq, size_t f, size_t t, bool nameColumns) {
        auto [exprEnd, alias] = splitAlias(seq, f, t);
        if (exprEnd == f) throw DialectError("coluna sem expressão", posOf(seq[f]));
        if (!alias.empty()) aliases_.push_back({alias, {f, exprEnd}});
        std::string expr = emit(seq, f, exprEnd);
        if (!nameColumns) return alias.empty() ? expr : expr + " AS " + quoteIdent(alias);
        if (alias.empty()) alias = derivedName(seq, f, exprEnd);
        return alias.empty() ? expr : expr + " AS " + quoteIdent(alias);
    }

    std::vector<FromItem> fromItems(const Seq& seq, size_t from, size_t to) {
        std::vector<FromItem> items;
        for (auto [f, t] : splitCommas(seq, from, to)) {
            if (f == t) throw DialectError("tabela vazia na lista do FROM", posOf(seq[std::min(f, to - 1)]));
            FromItem it{f, t, {}, {}, {}, false, {}, {}};
            for (size_t k = f; k < t; ++k)
                if (isKey(seq[k], "JOIN")) it.table = "\x01"; // explicit joins: not resolved here
            if (it.table.empty()) {
                if (seq[f].group) {
                    if (t - f >= 2) it.alias = nameOf(seq[t - 1]);
                } else {
                    size_t ce = chainEnd(seq, f);
                    if (ce == f) throw DialectError("tabela inválida na lista do FROM", posOf(seq[f]));
                    auto parts = chainParts(seq, f, ce);
                    it.table = parts.back();
                    if (parts.size() >= 2) it.schema = parts[parts.size() - 2];
                    if (ce < t) it.alias = nameOf(seq[t - 1]);
                }
            }
            items.push_back(std::move(it));
        }
        return items;
    }

    std::vector<std::pair<size_t, size_t>> andTerms(const Seq& seq, size_t from, size_t to) {
        std::vector<std::pair<size_t, size_t>> terms;
        size_t start = from;
        int betweens = 0, cases = 0;
        for (size_t k = from; k < to; ++k) {
            if (isKey(seq[k], "BETWEEN")) ++betweens;
            else if (isKey(seq[k], "CASE")) ++cases;
            else if (isKey(seq[k], "END") && cases > 0) --cases;
            else if (isKey(seq[k], "AND")) {
                if (betweens > 0) {
                    --betweens;
                } else if (cases == 0) {
                    terms.emplace_back(start, k);
                    start = k + 1;
                }
            }
        }
        terms.emplace_back(start, to);
        return terms;
    }

    bool containsMark(const Seq& seq, size_t f, size_t t) const {
        for (size_t k = f; k < t; ++k)
            if (isOuterMark(seq[k])) return true;
        // A term wrapped in parentheses: ((a = b(+)))
        if (t - f == 1 && seq[f].group && !isQuery(seq[f].kids)) return containsMark(seq[f].kids, 0, seq[f].kids.size());
        return false;
    }

    bool containsMarkDeep(const Seq& seq, size_t f, size_t t) const {
        for (size_t k = f; k < t; ++k) {
            if (isOuterMark(seq[k])) return true;
            if (seq[k].group && !isQuery(seq[k].kids) && containsMarkDeep(seq[k].kids, 0, seq[k].kids.size())) return true;
        }
        return false;
    }

    // Which FROM item a qualifier (alias, bare table name or schema.table) names; npos when none.
    size_t resolve(const std::vector<FromItem>& items, const std::vector<std::string>& qualifier) const {
        size_t found = static_cast<size_t>(-1);
        for (size_t k = 0; k < items.size(); ++k) {
            const FromItem& it = items[k];
            bool match = false;
            if (qualifier.size() == 1) {
                match = it.alias.empty() ? it.table == qualifier[0] : it.alias == qualifier[0];
            } else if (qualifier.size() == 2) {
                match = it.alias.empty() && it.table == qualifier[1] && it.schema == qualifier[0];
            }
            if (match) {
                if (found != static_cast<size_t>(-1)) return static_cast<size_t>(-2); // ambiguous
                found = k;
            }
        }
        return found;
    }

    size_t resolveColumn(const std::vector<FromItem>& items, const std::string& column) const {
        size_t found = static_cast<size_t>(-1);
        for (size_t k = 0; k < items.size(); ++k) {
            const Table* table = findTable(items[k].schema.empty() ? "TRIVO_FRO" : items[k].schema, items[k].table);
            if (table && table->column(column)) {
                if (found != static_cast<size_t>(-1)) return static_cast<size_t>(-2);
                found = k;
            }
        }
        return found;
    }

    // The column references of a term: (item index or npos, is marked, position).
    struct Ref {
        size_t item;
        bool marked;
        size_t pos;
    };

    void collectRefs(const Seq& seq, size_t f, size_t t, const std::vector<FromItem>& items, std::vector<Ref>& refs) const {
        for (size_t k = f; k < t;) {
            const Node& n = seq[k];
            if (n.group) {
                if (!isQuery(n.kids) && !isOuterMark(n)) collectRefs(n.kids, 0, n.kids.size(), items, refs);
                ++k;
                continue;
            }
            if (isIdent(n) || isKind(n, Kind::Quoted)) {
                size_t ce = chainEnd(seq, k);
                bool function = ce < t && seq[ce].group && !isOuterMark(seq[ce]);
                bool marked = ce < t && isOuterMark(seq[ce]);
                if (!function && !reserved().count(n.tok.key)) {
                    auto parts = chainParts(seq, k, ce);
                    size_t item = static_cast<size_t>(-1);
                    if (parts.size() >= 2) {
                        std::vector<std::string> q(parts.begin(), parts.end() - 1);
                        item = resolve(items, q);
                    } else if (n.tok.kind == Kind::Ident) {
                        item = resolveColumn(items, parts[0]);
                    }
                    if (marked && item == static_cast<size_t>(-2))
                        throw DialectError("junção externa (+) em coluna ambígua", posOf(n));
                    if (marked && item >= items.size())
                        throw DialectError("junção externa (+) em coluna de tabela desconhecida", posOf(n));
                    refs.push_back({item, marked, posOf(n)});
                }
                k = function ? ce + 1 : (marked ? ce + 1 : ce);
                continue;
            }
            ++k;
        }
    }

    void assignOuterJoins(const Seq& seq, std::vector<FromItem>& items, std::vector<std::pair<size_t, size_t>>& terms) {
        for (const auto& it : items)
            if (it.table == "\x01") throw DialectError("junção externa (+) junto com JOIN explícito", posOf(seq[it.from]));
        for (auto& term : terms) {
            auto [f, t] = term;
            if (!containsMark(seq, f, t)) {
                if (containsMarkDeep(seq, f, t))
                    throw DialectError("junção externa (+) dentro de OR ou de expressão composta", posOf(seq[f]));
                continue;
            }
            // Unwrap a parenthesized term.
            const Seq* s = &seq;
            size_t tf = f, tt = t;
            while (tt - tf == 1 && (*s)[tf].group && !isOuterMark((*s)[tf])) {
                s = &(*s)[tf].kids;
                tf = 0;
                tt = s->size();
            }
            for (size_t k = tf; k < tt; ++k)
                if (isKey((*s)[k], "OR")) throw DialectError("junção externa (+) dentro de OR", posOf((*s)[k]));
            std::vector<Ref> refs;
            collectRefs(*s, tf, tt, items, refs);
            size_t outer = static_cast<size_t>(-1);
            for (const auto& r : refs) {
                if (!r.marked) continue;
                if (outer != static_cast<size_t>(-1) && outer != r.item)
                    throw DialectError("junção externa (+) com duas tabelas na mesma condição", r.pos);
                outer = r.item;
            }
            if (outer >= items.size()) throw DialectError("junção externa (+) sem coluna", posOf(seq[f]));
            FromItem& it = items[outer];
            it.outer = true;
            it.onTerms.emplace_back(f, t);
            for (const auto& r : refs)
                if (!r.marked && r.item < items.size() && r.item != outer) it.dependsOn.insert(r.item);
            term = {f, f}; // moved out of the WHERE
        }
    }

    static Seq withoutMarks(const Seq& seq, size_t f, size_t t) {
        Seq copy;
        for (size_t k = f; k < t; ++k) {
            if (isOuterMark(seq[k])) continue;
            Node n = seq[k];
            if (n.group && !isQuery(n.kids)) n.kids = withoutMarks(n.kids, 0, n.kids.size());
            copy.push_back(std::move(n));
        }
        return copy;
    }

    std::string stripMarks(const Seq& seq, size_t f, size_t t) {
        Seq copy = withoutMarks(seq, f, t);
        return emit(copy, 0, copy.size());
    }

    std::string joinChain(const Seq& seq, const std::vector<FromItem>& items) {
        // Stable order in which every outer item comes after the items its conditions name.
        std::vector<size_t> order;
        std::vector<bool> placed(items.size(), false);
        while (order.size() < items.size()) {
            size_t pick = static_cast<size_t>(-1);
            for (size_t k = 0; k < items.size() && pick == static_cast<size_t>(-1); ++k) {
                if (placed[k]) continue;
                const FromItem& it = items[k];
                if (it.outer && order.empty()) continue; // an outer join needs something on its left
                bool ready = std::all_of(it.dependsOn.begin(), it.dependsOn.end(), [&](size_t d) { return placed[d]; });
                if (ready) pick = k;
            }
            if (pick == static_cast<size_t>(-1)) {
                for (size_t k = 0; k < items.size(); ++k)
                    if (!placed[k])
                        throw DialectError("junção externa (+) circular entre tabelas", posOf(seq[items[k].from]));
            }
            placed[pick] = true;
            order.push_back(pick);
        }
        std::string out;
        for (size_t idx : order) {
            const FromItem& it = items[idx];
            std::string item = fromItem(seq, it.from, it.to);
            if (out.empty()) {
                out = item;
            } else if (it.outer) {
                std::string on;
                for (auto [f, t] : it.onTerms) on += (on.empty() ? "" : " AND ") + ("(" + stripMarks(seq, f, t) + ")");
                out += " LEFT JOIN " + item + " ON " + on;
            } else {
                // Not CROSS JOIN: in SQLite that would also fix the join order.
                out += " INNER JOIN " + item + " ON TRUE";
            }
        }
        return out;
    }

    // A FROM item. PostgreSQL wants a name for a subquery, which Oracle does not: one the text cannot use is given.
    std::string fromItem(const Seq& seq, size_t from, size_t to) {
        std::string item = emit(seq, from, to);
        if (pg_ && to - from == 1 && seq[from].group && isQuery(seq[from].kids))
            item += " AS \"frota_subconsulta_" + std::to_string(++subqueries_) + "\"";
        return item;
    }
    std::string fromList(const Seq& seq, size_t from, size_t to) {
        if (!pg_) return emit(seq, from, to);
        std::string out;
        for (auto [f, t] : splitCommas(seq, from, to)) out += (out.empty() ? "" : ", ") + fromItem(seq, f, t);
        return out;
    }

    // Oracle sorts NULLs last going up and first going down.
    std::string orderBy(const Seq& seq, size_t at, size_t to, const std::vector<FromItem>& items) {
        if (at + 1 >= to || !isKey(seq[at + 1], "BY")) throw DialectError("ORDER sem BY", posOf(seq[at]));
        std::string out = "ORDER BY ";
        bool first = true;
        for (auto [f, t] : splitCommas(seq, at + 2, to)) {
            if (f == t) throw DialectError("item vazio no ORDER BY", posOf(seq[at]));
            bool explicitNulls = false, desc = false;
            for (size_t k = f; k < t; ++k) explicitNulls = explicitNulls || isKey(seq[k], "NULLS");
            size_t exprEnd = t;
            if (isKey(seq[t - 1], "DESC")) {
                desc = true;
                --exprEnd;
            } else if (isKey(seq[t - 1], "ASC")) {
                --exprEnd;
            }
            std::string item = emit(seq, f, t);
            if (!explicitNulls && !neverNull(seq, f, exprEnd, items)) item += desc ? " NULLS FIRST" : " NULLS LAST";
            out += (first ? "" : ", ") + item;
            first = false;
        }
        return out;
    }

    // A required column of an inner table holds no NULL: the NULLS clause can go, and an index can serve the order.
    bool neverNull(const Seq& seq, size_t f, size_t t, const std::vector<FromItem>& items, int depth = 0) const {
        size_t ce = chainEnd(seq, f);
        if (ce != t || ce == f) return false;
        auto parts = chainParts(seq, f, ce);
        size_t item = static_cast<size_t>(-1);
        if (parts.size() == 1 && depth == 0) {
            // Oracle resolves a bare name in ORDER BY to a select-list alias first.
            for (const auto& [alias, range] : aliases_) {
                if (alias == parts[0] || upper(alias) == parts[0])
                    return neverNull(seq, range.first, range.second, items, 1);
            }
        }
        if (parts.size() == 1 && seq[f].tok.kind == Kind::Ident) item = resolveColumn(items, parts[0]);
        if (parts.size() >= 2) item = resolve(items, std::vector<std::string>(parts.begin(), parts.end() - 1));
        if (item >= items.size() || items[item].outer) return false;
        const Table* table = findTable(items[item].schema.empty() ? "TRIVO_FRO" : items[item].schema, items[item].table);
        if (!table) return false;
        const Column* col = table->column(parts.back());
        return col && col->notNull;
    }
};

struct Cache {
    std::mutex mutex;
    std::unordered_map<std::string, std::shared_ptr<const Translation>> entries;
};

Cache& cache() {
    static Cache c;
    return c;
}

} // namespace

std::string normalizeParameter(std::string_view name) {
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') return std::string(name.substr(1, name.size() - 2));
    return upper(name);
}

std::string postgresRoutineName(std::string_view qualifiedName) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = qualifiedName.find('.', start);
        parts.push_back(upper(qualifiedName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // A package's routine is a function of the package's schema whose name holds the package's.
    std::string routine;
    for (size_t k = parts.size() > 1 ? 1 : 0; k < parts.size(); ++k) routine += (routine.empty() ? "" : ".") + parts[k];
    return parts.size() > 1 ? quoteIdent(parts[0]) + "." + quoteIdent(routine) : quoteIdent(routine);
}

Translation translateOracleUncached(std::string_view oracleSql, Target target) { return Translator(oracleSql, target).run(); }

std::shared_ptr<const Translation> translateOracle(std::string_view oracleSql, Target target) {
    Cache& c = cache();
    std::string key(oracleSql);
    if (target == Target::PostgreSQL) key.insert(0, 1, '\x02'); // no Oracle text starts with it
    {
        std::lock_guard lock(c.mutex);
        auto it = c.entries.find(key);
        if (it != c.entries.end()) return it->second;
    }
    auto t = std::make_shared<const Translation>(Translator(oracleSql, target).run());
    std::lock_guard lock(c.mutex);
    if (c.entries.size() > 4096) c.entries.clear(); // statements are few; this only bounds odd callers
    c.entries.emplace(std::move(key), t);
    return t;
}

} // namespace fleetdb
