// The seeded fleet the benchmarks run on.
#pragma once

#include <filesystem>

namespace bench {

// The folder named by FROTA_BENCH_DB, seeded on first use with 10,000 equipment and 100,000 tires
// (FROTA_BENCH_EQUIPMENT / FROTA_BENCH_TIRES change the size); without the variable, a folder under the
// system's temporary directory named after the size, kept between runs.
std::filesystem::path seededFleet();

} // namespace bench
