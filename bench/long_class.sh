#!/usr/bin/env bash
# Forty subjects (twenty in Estimation) of each experiment through the real program in a real
# window, each experiment in a private X server of its own and all of them at once, with the
# program's memory after subjects 1, 20 and 40 (bench/long_class_bench.cpp drives them).
# Usage: bench/long_class.sh [BUILD_DIR [EXPERIMENT...]]   (default: build, all eight)
# Memory and Pop-out mostly wait on their clock (a pair shown for ten seconds, a foreperiod of
# one to three), so they run with the program's clock twenty times as fast through libfaketime;
# the others run in real time. Prints a table in KiB: resident set, its anonymous part and the
# main heap at each of the three subjects.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
experiments=("$@")
[ ${#experiments[@]} -gt 0 ] ||
    experiments=(memory popout muller_lyer poggendorff bsri body_language estimation stereotypes)

. "$root/tools/deps.sh"
quorvane_install_packages $QUORVANE_RUN_PACKAGES $QUORVANE_TEST_PACKAGES faketime
faketime_library=$(dpkg -L libfaketime | grep '/libfaketimeMT\.so\.1$')

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvane long_class_bench >/dev/null

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
started=$(date +%s)
pids=()
for experiment in "${experiments[@]}"; do
    faster=()
    case $experiment in
        memory | popout) faster=(--faster 20 "$faketime_library") ;;
    esac
    "$root/tools/with-xvfb" "$build/bench/long_class_bench" "${faster[@]}" "$build/quorvane" \
        "$experiment" >"$results/$experiment.txt" 2>&1 &
    pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done

echo "long classes: $(($(date +%s) - started)) s in all"
for experiment in "${experiments[@]}"; do
    cat "$results/$experiment.txt"
done
exit "$status"
