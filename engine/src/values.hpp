// How the engine hands a field's value to a statement.
#pragma once

#include "engine/dataset.hpp"

#include <fleetdb/dialect.hpp>

#include <QVariant>

namespace engine {

// Whole numbers of a number field go as integers, so keys compare equal in the database; dates as the
// database's date text; an invalid or null value as NULL.
fleetdb::Value toDatabaseValue(const QVariant& v, FieldType type);
// A parameter's value, as its type binds it.
fleetdb::Value toDatabase(const Param& p);

} // namespace engine
