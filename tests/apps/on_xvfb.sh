# Sourced by the tests that run frota on a virtual display of their own.

# Runs the calling script again under a virtual display, once; the windows then go to it. -noreset: the display
# would reset as each frota leaves it, and the next one could not connect meanwhile.
# Usage: on_xvfb "$0" "$@"
on_xvfb() {
    if [ -z "${FROTA_ON_XVFB:-}" ]; then
        exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" env FROTA_ON_XVFB=1 bash "$@"
    fi
    # Whatever platform the other tests use.
    export QT_QPA_PLATFORM=xcb
}

# Whether the process has ended within 10 seconds.
# Usage: ends_soon PID
ends_soon() {
    for _ in $(seq 1 50); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.2
    done
    ! kill -0 "$1" 2>/dev/null
}
