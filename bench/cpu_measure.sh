# The measuring both CPU benches share, sourced by bench/idle_cpu.sh and bench/timed_screens_cpu.sh.
# They set pid (the program's), seconds (the span of each measure), and may set settle_seconds
# (a wait before each measure, default 0) and label_width (default 36).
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
    sleep "${settle_seconds:-0}"
    before=$(cpu_ticks "$pid") || { echo "$label: the program has ended"; return 1; }
    sleep "$seconds"
    after=$(cpu_ticks "$pid") || { echo "$label: the program has ended"; return 1; }
    awk -v d=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v l="$label" \
        -v w="${label_width:-36}" \
        'BEGIN { printf "%-*s %5.2f %% of one core over %d s\n", w, l, 100 * d / (hz * s), s }'
}

resident() {
    local kb
    kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
    awk -v kb="$kb" -v l="$2" -v w="${label_width:-36}" \
        'BEGIN { printf "%-*s %5.1f MB resident\n", w, l, kb / 1024 }'
}

key() {
    xdotool key "$1"
    sleep "${2:-1}"
}
