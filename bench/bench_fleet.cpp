/*
 * Resolves the benchmark database folder once per process and seeds it when it does not yet hold a
 * fleet, with sizes taken from the environment; later calls return the same path without seeding
 * again.
 */
#include "bench_fleet.hpp"

#include "fleetdb/database.hpp"
#include "fleetdb/tools.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

namespace {
// An unset or empty variable gives the fallback; text that atoi cannot parse gives 0.
int envInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}
} // namespace

std::filesystem::path seededFleet() {
    // A static local initialised by a lambda, so the lookup and any seeding run once, on the first
    // call.
    static const std::filesystem::path path = [] {
        const int equipment = envInt("FROTA_BENCH_EQUIPMENT", 10000);
        const int tires = envInt("FROTA_BENCH_TIRES", 100000);
        const char* env = std::getenv("FROTA_BENCH_DB");
        // With no FROTA_BENCH_DB and the default sizes the folder is frota-bench-10000-100000
        // under the temporary directory, so each size gets its own database.
        std::filesystem::path p = env && *env ? std::filesystem::path(env)
                                              : std::filesystem::temp_directory_path() /
                                                    ("frota-bench-" + std::to_string(equipment) + "-" +
                                                     std::to_string(tires));
        // A folder that already holds a fleet is reused as it stands, whatever size it was seeded
        // with.
        if (fleetdb::notAFleetDatabase(p)) {
            std::fprintf(stderr, "seeding %s with %d equipment and %d tires...\n", p.c_str(), equipment, tires);
            fleetdb::SeedOptions o;
            o.equipment = equipment;
            o.tires = tires;
            fleetdb::seedDatabase(p, o);
        }
        return p;
    }();
    return path;
}

} // namespace bench
