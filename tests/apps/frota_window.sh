#!/usr/bin/env bash
# frota on a virtual display: the movement screen appears with its title, and Esc closes it and ends frota
# with status 0. Usage: frota_window.sh FROTA FROTADB
set -u
. "$(dirname "$0")/on_xvfb.sh"
on_xvfb "$0" "$@"
frota="$1"
frotadb="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$frotadb" seed "$work/fleet" --equipment 20 --tires 200 >/dev/null 2>&1 || { echo "seed failed"; exit 1; }

run() {
    "$frota" --db "$work/fleet" > "$work/frota.out" 2>&1 &
    local pid=$! wid=""
    for _ in $(seq 1 100); do
        wid=$(xdotool search --name "^Movimentação Pneus$" 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        sleep 0.2
    done
    if [ -z "$wid" ]; then
        echo "no window titled 'Movimentação Pneus'"; kill "$pid" 2>/dev/null; cat "$work/frota.out"; exit 1
    fi
    sleep 0.5
    xdotool key --window "$wid" Escape 2>/dev/null
    if ! ends_soon "$pid"; then
        echo "Esc did not close the screen"; kill "$pid"; exit 1
    fi
    wait "$pid"
    local status=$?
    [ "$status" -eq 0 ] || { echo "frota ended with $status"; cat "$work/frota.out"; exit 1; }
    echo "window shown, closed with Esc, frota ended with 0"
}
run
