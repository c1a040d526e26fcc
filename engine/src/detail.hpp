// What the engine's public headers keep opaque: the database library's statements.
#pragma once

#include "engine/dataset.hpp"

#include <fleetdb/dialect.hpp>

#include <QVariant>

#include <vector>

namespace engine::detail {

// A statement of the module's dialect, prepared on the fleet database.
class Statement : public fleetdb::OracleStatement {
public:
    using fleetdb::OracleStatement::OracleStatement;
};

// A column of the current row, as the field's type reads it.
QVariant readColumn(sqlite3_stmt* st, int column, FieldType type);

// Values bound to a statement's parameters F1, F2, ... in order.
struct Bindings : std::vector<fleetdb::Value> {};

} // namespace engine::detail
