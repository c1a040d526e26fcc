#!/usr/bin/env bash
# Builds the module and opens the tire movement screen on the embedded demo database (created on first run).
# Arguments go to frota (--db DIR or --db postgresql://..., --language N, --non-modal).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"

bash "$root/scripts/setup-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target frota movpneus frotadb

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "There is no display here. Run the module under a virtual one:" >&2
    echo "    apt-get install -y xvfb && xvfb-run -a bash scripts/run.sh" >&2
    exit 1
fi
exec "$build/apps/frota" "$@"
