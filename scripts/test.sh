#!/usr/bin/env bash
# Builds everything and runs every test. Usage: scripts/test.sh [build-dir]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"

bash "$root/scripts/setup-deps.sh"

werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFROTA_WERROR=$werror >/dev/null
cmake --build "$build" --parallel "$(nproc)"
export QT_QPA_PLATFORM=offscreen
# A throwaway PostgreSQL cluster for the tests that need a server, stopped whatever happens.
pgdir="$(mktemp -d)"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$pgdir"; rm -rf "$pgdir"' EXIT
FROTA_PG_URI="$(bash "$root/scripts/pg-cluster.sh" start "$pgdir")"
export FROTA_PG_URI
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
