#!/bin/bash
# CPU the real program uses while it waits for input, as a percentage of one core: on the first
# screen (the title banner scrolls there), after a key in the contents menu, and at the
# Estimation experiment's first prompt (its bubbles rise there, a row every 10 ms).
# Usage: bench/idle_cpu.sh [BUILD_DIR] [SECONDS]   (default: build, 10)
# Runs the program in a private X server (tools/with-xvfb) at full screen.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd) || exit 1
seconds=${2:-10}

if [ "${QUORVANE_IDLE_INSIDE:-}" != 1 ]; then
    QUORVANE_IDLE_INSIDE=1 exec "$root/tools/with-xvfb" "$0" "$build" "$seconds"
fi

program="$build/quorvane"
[ -x "$program" ] || { echo "no program at $program" >&2; exit 1; }
ticks_per_second=$(getconf CLK_TCK)

# utime + stime of a process, in clock ticks (fields 14 and 15, counted after the name).
cpu_ticks() {
    local stat
    stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
    stat=${stat##*) }
    set -- $stat
    echo $((${12} + ${13}))
}

measure() {
    local label=$1 before after
    before=$(cpu_ticks "$pid") || { echo "$label: the program has ended"; return 1; }
    sleep "$seconds"
    after=$(cpu_ticks "$pid") || { echo "$label: the program has ended"; return 1; }
    awk -v d=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v l="$label" \
        'BEGIN { printf "%-28s %5.1f %% of one core over %d s\n", l, 100 * d / (hz * s), s }'
}

workdir=$(mktemp -d)
xdotool mousemove 640 512
(cd "$workdir" && exec "$program") >"$workdir/stdout.txt" 2>&1 &
pid=$!

for _ in $(seq 1 200); do
    xdotool search --name '^Quorvane$' >/dev/null 2>&1 && break
    sleep 0.1
done
sleep 1

measure "first screen" || true
xdotool key space
sleep 2
measure "after a key (menu)" || true

xdotool key F7
sleep 2
measure "Estimation prompt (bubbles)" || true
xdotool key Escape
sleep 0.5
xdotool key F3
sleep 1

xdotool key F9
for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
rm -rf "$workdir"
