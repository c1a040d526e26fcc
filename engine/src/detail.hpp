// What the engine's public headers keep opaque: the database library's statements.
#pragma once

#include "engine/dataset.hpp"

#include <fleetdb/session.hpp>

#include <QVariant>

#include <memory>
#include <string_view>
#include <vector>

namespace engine {
class Connection;
}

namespace engine::detail {

// The open fleet session of a connection; throws EngineError when it is closed.
fleetdb::Session& session(const Connection& connection);

// A statement of the module's dialect, prepared on the fleet database.
class Statement {
public:
    Statement(fleetdb::Session& session, std::string_view sql) : cursor_(session.prepare(sql)) {}
    Statement(const Connection& connection, std::string_view sql) : Statement(session(connection), sql) {}

    const std::vector<std::string>& parameters() const { return cursor_->parameters(); }
    bool bind(std::string_view name, const fleetdb::Value& value) { return cursor_->bind(name, value); }
    void clearBindings() { cursor_->clearBindings(); }
    bool step() { return cursor_->step(); }
    int64_t execute() { return cursor_->execute(); }
    void reset() { cursor_->reset(); }
    void expectRows(int rows) { cursor_->expectRows(rows); }
    int64_t countRows() { return cursor_->countRows(); }
    int columnCount() { return cursor_->columnCount(); }
    std::string columnName(int col) { return cursor_->columnName(col); }
    fleetdb::Cursor& cursor() { return *cursor_; }

private:
    std::unique_ptr<fleetdb::Cursor> cursor_;
};

// A column of the current row, as the field's type reads it.
QVariant readColumn(const fleetdb::Cursor& row, int column, FieldType type);

// Values bound to a statement's parameters F1, F2, ... in order.
struct Bindings : std::vector<fleetdb::Value> {};

} // namespace engine::detail
