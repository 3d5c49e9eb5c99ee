#!/bin/bash
# How long the real program's window goes on switching after a storm of Alt+Enter presses: for
# each storm, the seconds from the last key until the window's place last changed, and whether
# it ends in the state the number of presses gives.
# Usage: bench/fullscreen_storm.sh [BUILD_DIR] [PRESSES:SPACING_MS ...]   (default: build, 200:10 60:33)
# Each storm is watched for QUORVANE_STORM_WATCH seconds after its last key (default 40).
#
# Measured 2026-12-31 (Release build, Xvfb 1280 x 1024, 15 cores), the last switch after the last
# key, before and after the presses that come during a switch were counted instead of queued:
#   200 presses  9 ms apart   19.14 s -> 0.00 s      201 presses  9 ms apart   19.95 s -> 0.11 s
#    60 presses 35 ms apart    2.61 s -> 0.00 s       61 presses 34 ms apart    4.49 s -> 0.04 s
# Before, both odd storms ended in the wrong state (an Alt+Enter had come through as Enter).
# Runs the program in a private X server (tools/with-xvfb) at full screen, without a window
# manager, and types with xdotool, whose delay comes after each press and again after each
# release: the spacing each storm really had is printed with it.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 1
shift
storms=("$@")
[ ${#storms[@]} -eq 0 ] && storms=(200:10 60:33)

if [ "${QUORVANE_STORM_INSIDE:-}" != 1 ]; then
    QUORVANE_STORM_INSIDE=1 exec "$root/tools/with-xvfb" "$0" "$build" "${storms[@]}"
fi

program="$build/quorvane"
watch_seconds=${QUORVANE_STORM_WATCH:-40}
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }

now() { date +%s.%N; }

# The window's width x height+x+y, or nothing when there is none.
place() {
    xwininfo -id "$1" 2>/dev/null | awk '/-geometry/ { print $2 }'
}

run_storm() {
    local presses=$1 spacing_ms=$2
    # About 1.5 ms of each press is xdotool's own.
    local delay_ms=$(((spacing_ms - 1) / 2))
    local workdir pid window
    workdir=$(mktemp -d)
    xdotool mousemove 640 512
    (cd "$workdir" && exec "$program") >"$workdir/stdout.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 200); do
        window=$(xdotool search --name '^Quorvane$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    sleep 3
    local first_place
    first_place=$(place "$window")

    local keys=() i
    for ((i = 0; i < presses; ++i)); do keys+=(alt+Return); done
    local typing_start
    typing_start=$(now)
    xdotool key --delay "$delay_ms" "${keys[@]}" &
    local typist=$!

    # Watch the window's place for a fixed time after the typist is done: a program that queues
    # the switches may pause between them for seconds (in a wait of its own).
    local last_place last_change typed_end="" seen
    last_place=$(place "$window")
    last_change=$(now)
    while true; do
        seen=$(place "$window")
        if [ "$seen" != "$last_place" ]; then
            last_place=$seen
            last_change=$(now)
        fi
        if [ -z "$typed_end" ] && ! kill -0 "$typist" 2>/dev/null; then
            wait "$typist"
            typed_end=$(now)
        fi
        if [ -n "$typed_end" ]; then
            awk -v a="$(now)" -v c="$typed_end" -v w="$watch_seconds" \
                'BEGIN { exit !(a - c > w) }' && break
        fi
        sleep 0.01
    done
    local expected
    if [ $((presses % 2)) -eq 0 ]; then expected="as it started"; else expected="switched"; fi
    local ended
    if [ "$last_place" = "$first_place" ]; then ended="as it started"; else ended="switched"; fi
    awk -v p="$presses" -v start="$typing_start" -v change="$last_change" -v end="$typed_end" \
        -v ended="$ended" -v expected="$expected" 'BEGIN {
            settle = change - end; if (settle < 0) settle = 0
            printf "%4d presses %5.1f ms apart: last switch %6.2f s after the last key, %s (%s expected)\n",
                p, 1000 * (end - start) / p, settle, ended, expected }'
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    rm -rf "$workdir"
}

for storm in "${storms[@]}"; do
    run_storm "${storm%%:*}" "${storm##*:}"
done
