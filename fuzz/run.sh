#!/usr/bin/env bash
# Builds the dialect's fuzz target with clang in BUILD-DIR and runs it for SECONDS, seeded with the public
# Oracle statement corpus and the module's statements. Fails on any crash, hang or sanitizer report.
# Usage: fuzz/run.sh BUILD-DIR SECONDS
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$1"
seconds="$2"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" >/dev/null
rm -rf "$build/seeds" "$build/corpus"
mkdir -p "$build/corpus"
python3 "$here/seeds.py" "$build/seeds"
cd "$build"
status=0
./dialect_fuzz -max_total_time="$seconds" -seed=1 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    corpus seeds > fuzz.log 2>&1 || status=$?
grep -E "^(Done|stat::number_of_executed_units|stat::peak_rss_mb)" fuzz.log || true
if [ "$status" -ne 0 ]; then
    tail -60 fuzz.log
    echo "the fuzzer found a fault (exit $status); the input is in $build"
fi
exit "$status"
