#!/bin/bash
# CPU the real program uses on the still screens that it shows for a timed while, as a
# percentage of one core: Memory's word pairs (10 s each) and its count-down (30 s), and
# Pop-out's practice trials left unanswered (GET READY for 1 to 3 s, the display until its 5-s
# time-out, the cross with its tone) and answered within half a second, each over SECONDS.
# Usage: bench/timed_screens_cpu.sh [BUILD_DIR] [SECONDS]   (default: build, 5)
# Runs the program in a private X server (tools/with-xvfb) at full screen, driving it with
# xdotool, measured as bench/idle_cpu.sh measures.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 1
seconds=${2:-5}

if [ "${QUORVANE_TIMED_INSIDE:-}" != 1 ]; then
    QUORVANE_TIMED_INSIDE=1 exec "$root/tools/with-xvfb" "$0" "$build" "$seconds"
fi

program="$build/quorvane"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
label_width=48
. "$root/bench/cpu_measure.sh"

workdir=$(mktemp -d)
xdotool mousemove 640 512

# Starts the program afresh and waits at its title screen.
start_program() {
    (cd "$workdir" && exec "$program") >"$workdir/stdout.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 200); do
        xdotool search --name '^Quorvane$' >/dev/null 2>&1 && break
        sleep 0.1
    done
    sleep 3
}

stop_program() {
    kill "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

start_program
key Return
key F3 2
key space 1.5
measure "Memory word pairs" || true
# The rest of the twenty pairs, then the count-down.
sleep $((200 - seconds + 2))
measure "Memory count-down" || true
stop_program

# Answered within half a second, a trial is mostly its still screens: GET READY and the tick or
# the cross.
start_program
key Return
key F4 2
key space 1
measure "Pop-out practice trials, unanswered" || true
stop_program

start_program
key Return
key F4 2
key space 1
(while :; do xdotool key Left; sleep 0.5; done) &
presser=$!
measure "Pop-out practice trials, answered at once" || true
kill "$presser"
wait "$presser" 2>/dev/null
stop_program
rm -rf "$workdir"
