// The Oracle dialect on the embedded database: statement texts written for the fleet's Oracle server are
// translated once (cached by text) into SQLite statements that give the rows Oracle would give.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fleetdb {

// A statement the dialect cannot translate; it is never run half-translated.
class DialectError : public std::runtime_error {
public:
    DialectError(const std::string& construct, size_t position);
    const std::string& construct() const { return construct_; }
    size_t position() const { return position_; }

private:
    std::string construct_;
    size_t position_;
};

// The database a translation is for. On PostgreSQL, names are the fleet's upper-case ones (unquoted names are
// quoted in upper case, as Oracle reads them), Oracle's built-ins and the fleet's routines are the server
// functions of the fleet's schemas, and parameters are numbered ($1, $2...) statement by statement.
enum class Target { SQLite, PostgreSQL };

struct Translation {
    // One statement, or the statements of an anonymous block in order.
    std::vector<std::string> statements;
    bool block = false;
    // Parameter names (":NAME", upper case), first occurrence first: in the whole text, and in each statement
    // (on PostgreSQL, a statement's $k is the k-th name of its list).
    std::vector<std::string> parameters;
    std::vector<std::vector<std::string>> statementParameters;
};

// Translates an Oracle statement text. Cached by text; thread-safe. Throws DialectError.
std::shared_ptr<const Translation> translateOracle(std::string_view oracleSql, Target target = Target::SQLite);
// The same without the cache.
Translation translateOracleUncached(std::string_view oracleSql, Target target = Target::SQLite);

// The name a (schema- or package-qualified) server routine has on PostgreSQL: "TRIVO_FRO.Kmhs_Vida_Pneu" ->
// "TRIVO_FRO"."KMHS_VIDA_PNEU", "trivo.pkg_erro.mensagem_erro" -> "TRIVO"."PKG_ERRO.MENSAGEM_ERRO".
std::string postgresRoutineName(std::string_view qualifiedName);

// The parameter name a statement's ":name" is bound under: upper case, without the colon.
std::string normalizeParameter(std::string_view name);

// A value bound to a parameter, typed as the module binds it.
struct Value {
    enum class Kind { Null, Integer, Real, Text, DateTime } kind = Kind::Null;
    int64_t integer = 0;
    double real = 0;
    std::string text; // Text, or DateTime as 'YYYY-MM-DD HH:MM:SS'

    static Value null() { return {}; }
    static Value of(int64_t v) { return {Kind::Integer, v, 0, {}}; }
    static Value of(double v) { return {Kind::Real, 0, v, {}}; }
    // An empty text is Oracle's NULL.
    static Value of(std::string v) { return v.empty() ? Value{} : Value{Kind::Text, 0, 0, std::move(v)}; }
    static Value dateTime(std::string v) { return {Kind::DateTime, 0, 0, std::move(v)}; }
};

// An Oracle-dialect statement prepared on a connection: bind by name (any letter case, one value for every
// occurrence), then step through the rows or execute. A block runs whole or not at all.
class OracleStatement {
public:
    OracleStatement(sqlite3* db, std::string_view oracleSql);
    ~OracleStatement();
    OracleStatement(const OracleStatement&) = delete;
    OracleStatement& operator=(const OracleStatement&) = delete;

    const std::vector<std::string>& parameters() const { return translation_->parameters; }
    // Binds every occurrence of the parameter; false when the statement has no such parameter.
    bool bind(std::string_view name, const Value& value);
    void clearBindings();

    // For a query: true while a row is available. A block or DML statement runs on the first call.
    bool step();
    // Runs to completion (every statement of a block, atomically); returns the rows changed.
    int64_t execute();
    void reset();

    // Rows the query would return, counted by the database without reading them here.
    int64_t countRows();

    int columnCount() const;
    std::string columnName(int col) const;
    sqlite3_stmt* current() const;

    // What the database runs and what is bound to it, for the statement trace.
    const Translation& translation() const { return *translation_; }
    const std::vector<std::pair<std::string, Value>>& bound() const { return bound_; }

private:
    void prepareAll();
    sqlite3* db_;
    std::shared_ptr<const Translation> translation_;
    std::vector<sqlite3_stmt*> prepared_;
    std::vector<std::pair<std::string, Value>> bound_;
};


} // namespace fleetdb
