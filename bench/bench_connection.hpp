// The seeded fleet opened once and attached as the named connection the windows and datasets use.
#pragma once

#include "bench_fleet.hpp"

#include "fleetdb/database.hpp"

#include <engine/connection.hpp>
#include <engine/sqlite.hpp>

namespace bench {

struct Fleet {
    fleetdb::Database db = fleetdb::Database::open(seededFleet());
    engine::Connection connection{"data_base"};
    Fleet() { engine::attach(connection, db.handle()); }
};

inline Fleet& fleet() {
    static Fleet f;
    return f;
}

} // namespace bench
