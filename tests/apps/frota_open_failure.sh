#!/usr/bin/env bash
# frota on a virtual display, given a fleet it cannot open: a dialog says so, Enter closes it, frota ends with
# status 1, and neither the dialog's process output nor anything else repeats the address's secret.
# Usage: frota_open_failure.sh FROTA
set -u
. "$(dirname "$0")/on_xvfb.sh"
on_xvfb "$0" "$@"
frota="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
secret="S3cretMarca"

run() {
    local db="$1"
    "$frota" --db "$db" > "$work/frota.out" 2>&1 &
    local pid=$! wid=""
    for _ in $(seq 1 100); do
        wid=$(xdotool search --name "Abrir a frota" 2>/dev/null | head -1)
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
    done
    if [ -z "$wid" ]; then
        echo "no dialog for $2"; kill "$pid" 2>/dev/null; cat "$work/frota.out"; exit 1
    fi
    sleep 0.3
    # No window manager gives the dialog the keyboard: it is given it here.
    xdotool windowfocus --sync "$wid" 2>/dev/null
    xdotool key Return 2>/dev/null
    if ! ends_soon "$pid"; then
        echo "Enter did not close the dialog for $2"; kill "$pid"; exit 1
    fi
    wait "$pid"
    local status=$?
    [ "$status" -eq 1 ] || { echo "frota ended with $status for $2"; cat "$work/frota.out"; exit 1; }
    if grep -q "$secret" "$work/frota.out"; then
        echo "the secret was printed for $2"; exit 1
    fi
    echo "dialog shown and closed for $2, frota ended with 1"
}
run "$work/missing" "a missing folder"
mkdir "$work/empty"
run "$work/empty" "a folder without a fleet"
run "postgresql://frota:${secret}%ZZ@localhost/f1" "a malformed address"
run "postgresql://frota:${secret}@[::1/f1" "an address without its bracket"
