// One-off statements, as the windows run them: a query made for the purpose on the module's named connection,
// its parameters bound by name, run, and freed (also when it fails).
#pragma once

#include "engine/dataset.hpp"

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>

namespace engine {

// A parameter's value, typed by the value: qint64 binds an integer, double a float, QDate a date, QDateTime a
// date and time, text a string; an invalid or empty value binds NULL.
struct Binding {
    QString name;
    QVariant value;
};

// The module's named connection, which every dataset reaches unless it names another.
Connection& moduleConnection();

// Opens the statement; the caller reads its rows.
std::unique_ptr<Query> openQuery(const QString& sql, std::initializer_list<Binding> params = {});
// Whether the statement returns a row.
bool returnsRow(const QString& sql, std::initializer_list<Binding> params = {});
// Runs a statement that returns no rows; returns the rows it changed.
qint64 executeSql(const QString& sql, std::initializer_list<Binding> params = {});

} // namespace engine
