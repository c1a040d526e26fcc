/*
 * Runs Oracle-dialect SQL through a fleetdb session and flattens the results into strings that
 * tests can compare. Each row becomes its cells joined by '|', and a query's column names come
 * back as a list. The sqlite3 overloads wrap the embedded connection in a session and delegate, so
 * both kinds of connection go through one path.
 */
#pragma once

#include <testing/fleet.hpp>

#include "fleetdb/dialect.hpp"
#include "fleetdb/session.hpp"

#include <utility>
#include <vector>

namespace testing_fleet {

using Params = std::vector<std::pair<std::string, fleetdb::Value>>;

// Shorthands that wrap literals as fleetdb values for building Params lists.
inline fleetdb::Value num(int64_t v) { return fleetdb::Value::of(v); }
inline fleetdb::Value text(const char* v) { return fleetdb::Value::of(std::string(v)); }
inline fleetdb::Value date(const char* v) { return fleetdb::Value::dateTime(v); }

// Runs an Oracle-dialect statement; each row is its cells joined by '|'. A statement without columns is
// executed and gives no rows.
inline std::vector<std::string> oracleRows(fleetdb::Session& db, const std::string& sql, const Params& params = {}) {
    auto st = db.prepare(sql);
    for (const auto& [name, value] : params) st->bind(name, value);
    std::vector<std::string> rows;
    // A column count of zero means there is nothing to read, so the statement is executed once and
    // the empty list is returned.
    if (st->columnCount() == 0) {
        st->execute();
        return rows;
    }
    while (st->step()) {
        std::string row;
        // The separator goes only between cells, so cells a, b and c give "a|b|c".
        for (int c = 0; c < st->columnCount(); ++c) row += (c ? "|" : "") + fleetdb::cellText(*st, c);
        rows.push_back(row);
    }
    return rows;
}

// Only prepares the statement and reads its column names; the statement is never stepped or
// executed.
inline std::vector<std::string> oracleColumns(fleetdb::Session& db, const std::string& sql) {
    auto st = db.prepare(sql);
    std::vector<std::string> names;
    for (int c = 0; c < st->columnCount(); ++c) names.push_back(st->columnName(c));
    return names;
}

// The same on the embedded database's connection.
inline std::vector<std::string> oracleRows(sqlite3* db, const std::string& sql, const Params& params = {}) {
    return oracleRows(*fleetdb::sqliteSession(db), sql, params);
}
inline std::vector<std::string> oracleColumns(sqlite3* db, const std::string& sql) {
    return oracleColumns(*fleetdb::sqliteSession(db), sql);
}

using Rows = std::vector<std::string>;

} // namespace testing_fleet
