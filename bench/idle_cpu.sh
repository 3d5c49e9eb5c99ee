#!/bin/bash
# CPU the real program uses while it waits for a person, as a percentage of one core, at each
# kind of wait: the title screen (its banner moves), the CONTENTS menu, an instruction page,
# the escape dialog, a BSRI item waiting for a rating, the sex question, the subject's results
# with the subject menu, the class table, the dialog before results are dropped, and the
# Estimation experiment's first prompt (its bubbles rise there, a row every 10 ms), the
# Poggendorff instruction page (its line moves) and a Memory word pair (a still screen shown for
# a timed while); and the program's resident memory at the CONTENTS.
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS] [WIDTHxHEIGHT]   (default: build, 5, 1280x1024)
# Runs the program in a private X server (tools/with-xvfb) of that size at full screen, driving
# it with xdotool along the way the keys of each step take it. SDL_RENDER_DRIVER and the like
# pass through to the program.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 1
seconds=${2:-5}
size=${3:-1280x1024}

if [ "${QUORVANE_IDLE_INSIDE:-}" != 1 ]; then
    QUORVANE_IDLE_INSIDE=1 XVFB_SCREEN_SIZE=$size exec "$root/tools/with-xvfb" "$0" "$build" \
        "$seconds" "$size"
fi

program="$build/quorvane"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
settle_seconds=1
. "$root/bench/cpu_measure.sh"

workdir=$(mktemp -d)
xdotool mousemove 640 512
(cd "$workdir" && exec "$program") >"$workdir/stdout.txt" 2>&1 &
pid=$!

for _ in $(seq 1 200); do
    xdotool search --name '^Quorvane$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 2

measure "title screen (the banner moves)" || true
key Return
measure "CONTENTS menu" || true
resident "$pid" "CONTENTS menu" || true
key F1 2
measure "instruction page (Muller-Lyer)" || true
key Escape
measure "escape dialog" || true
key F3
key F5
measure "BSRI item waiting for a rating" || true
for _ in $(seq 1 60); do key F4 0.3; done
measure "sex question" || true
key F1
measure "subject's results and menu" || true
key F2
measure "class table" || true
key Return
key F4
measure "results-will-be-lost dialog" || true
key F1

key F7 2
measure "Estimation prompt (bubbles)" || true
key Escape 0.5
key F3

key F2 2
measure "instruction page (Poggendorff)" || true
key Escape 0.5
key F3

key F3 2
key Return 2
measure "Memory word pair (timed, still)" || true
key Escape 0.5
key F3

xdotool key F9
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$workdir"
