/*
 * Helpers for one-off SQL: each call builds a fresh Query, sets its text and named parameter
 * values, then either opens it for rows or runs execSql. openQuery hands the open query to the
 * caller.
 */
#include "engine/oneoff.hpp"

namespace engine {

namespace {
std::unique_ptr<Query> prepared(const QString& sql, std::initializer_list<Binding> params) {
    auto q = std::make_unique<Query>(); // on the named connection every dataset defaults to
    q->setSql(sql);
    for (const Binding& b : params) q->paramByName(b.name).setValue(b.value);
    return q;
}
} // namespace

Connection& moduleConnection() { return Query().connection(); }

std::unique_ptr<Query> openQuery(const QString& sql, std::initializer_list<Binding> params) {
    auto q = prepared(sql, params);
    q->open();
    return q;
}

// The query is opened and destroyed within this call.
bool returnsRow(const QString& sql, std::initializer_list<Binding> params) { return !openQuery(sql, params)->isEmpty(); }

qint64 executeSql(const QString& sql, std::initializer_list<Binding> params) { return prepared(sql, params)->execSql(); }

} // namespace engine
