// Whole-database tools: the consistency check and the demo fleet generator.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fleetdb {

struct Problem {
    int64_t tire;
    std::string text;
};

// Checks that the tables holding a tire's state agree: PNEU, PNEU_EQUIPAMENTO, CONTA_CORRENTE_PNEU and the
// external maintenance dispatches. Returns the problems ordered by tire.
std::vector<Problem> checkConsistency(sqlite3* db);
class Session;
// The same on a fleet of either database.
std::vector<Problem> checkConsistency(Session& db);

struct SeedOptions {
    int equipment = 200;
    int tires = 2000;
    int years = 3;
    uint64_t seed = 1;
    // Last day of the history, in minutes since 1970-01-01 (civil time); empty: now.
    std::optional<int64_t> until;
    // Called now and then with a stage name and a fraction done (0..1).
    std::function<void(const std::string& stage, double done)> progress;
};

struct SeedSummary {
    int64_t equipment = 0, tires = 0, lives = 0, movements = 0, mounted = 0, scrapped = 0, openDispatches = 0,
            trips = 0;
};

// Fills the database in `dir` with a deterministic demo fleet. The folder must hold an empty fleet database
// (or not exist: it is created). The fleet is built in a staging folder and replaces the database whole, so a
// failure leaves the database as it was.
SeedSummary seedDatabase(const std::filesystem::path& dir, const SeedOptions& options);

} // namespace fleetdb
