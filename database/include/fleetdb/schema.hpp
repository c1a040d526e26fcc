// The tables of the fleet database, described once: the DDL, the checks and the tools are derived from it.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fleetdb {

enum class ColumnType {
    Number,   // NUMERIC affinity; whole numbers stay integers
    Text,     // limited to `size` characters
    DateTime, // text 'YYYY-MM-DD HH:MM:SS'
    Date,     // same form; the time is 00:00:00 by convention
    AutoKey,  // integer key the database assigns on insert
};

struct Column {
    std::string name;
    ColumnType type;
    int size = 0; // characters, for Text
    bool notNull = false;
};

struct Table {
    std::string schema;
    std::string name;
    std::vector<Column> columns;
    std::vector<std::string> primaryKey; // empty: no key (rowid only)
    std::vector<std::vector<std::string>> indexes;

    std::string qualifiedName() const { return schema + "." + name; }
    const Column* column(std::string_view name) const;
};

// Schema names, each stored in its own file "<NAME>.db" inside the database folder.
const std::vector<std::string>& schemaNames();

const std::vector<Table>& tables();
const Table* findTable(std::string_view schema, std::string_view name);

// DDL of one schema: tables only, then indexes, then the triggers that carry the server behaviour.
std::string tableDdl(const std::string& schema);
std::string indexDdl(const std::string& schema);
std::string triggerDdl(const std::string& schema);
// The triggers that keep one tire per position and one position per tire; safe to run on a fleet that has them.
std::string occupancyTriggerDdl();
// The date checks of a table as fleets made before had them (letting a day the calendar does not have through),
// each with the text that takes its place in the table's definition: {older, current}.
std::vector<std::pair<std::string, std::string>> olderDateChecks(const Table& table);

// The sortable text form in which every date is stored.
inline constexpr const char* kDateGlob =
    "[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]";

} // namespace fleetdb
