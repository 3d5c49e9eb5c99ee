#!/bin/bash
# The printer-fault table: runs every row of the printer-fault test (the whole program on the
# headless backend, its printer reached through the real transports), each row in a process of
# its own and all at once, then the rows of the real program's ways out during a report (its
# window under a private X server, one after the other), and prints what the program showed,
# how long the failed report took, the copies printed, the jobs left and what the retry
# printed, as a Markdown table in the test's order.
# Usage: bench/printer_faults.sh [BUILD_DIR]   (default: build-test, the sanitizer build of
# ./test; any build with the tests works). Ends with status 1 when a row failed.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build-test}" && pwd) || exit 1
tests="$build/tests/quorvane_tests"
window_tests="$build/tests/quorvane_sdl_tests"
[ -x "$tests" ] || { echo "no test program at $tests (build the tests first)" >&2; exit 1; }

out=$(mktemp -d /tmp/quorvane-printer-faults-XXXXXX)
trap 'rm -rf "$out"' EXIT
rows=$("$tests" --gtest_list_tests --gtest_filter='Table/PrinterFaults.*' |
       sed -n 's/^  \([^ ]*\).*/\1/p')
[ -n "$rows" ] || { echo "no printer-fault rows in $tests" >&2; exit 1; }
prefix=$("$tests" --gtest_list_tests --gtest_filter='Table/PrinterFaults.*' | grep -m1 '^Table/')

start=$(date +%s%N)
n=0
for row in $rows; do
    n=$((n + 1))
    ( "$tests" --gtest_filter="$prefix$row" >"$out/$(printf %03d $n).log" 2>&1
      echo $? >"$out/$(printf %03d $n).status" ) &
done
wait
if [ -x "$window_tests" ]; then
    n=$((n + 1))
    "$root/tools/with-xvfb" "$window_tests" --gtest_filter='Table/PrintServiceWayOut.*' \
        >"$out/$(printf %03d $n).log" 2>&1
    echo $? >"$out/$(printf %03d $n).status"
fi
end=$(date +%s%N)

echo "| Fault | What the program showed | Time to the message | Copies printed | Jobs left | Retry |"
echo "|---|---|---|---|---|---|"
failed=0
for log in "$out"/*.log; do
    status=$(cat "${log%.log}.status")
    lines=$(grep '^PRINTER-FAULT-ROW' "$log")
    if [ -n "$lines" ]; then
        while IFS=$'\t' read -r _ fault shown took copies left retry; do
            [ "$status" = 0 ] || retry="$retry; FAILED"
            echo "| $fault | $shown | $took | $copies | $left | $retry |"
        done <<<"$lines"
    else
        echo "| $(basename "$log") | (the row did not finish) | | | | FAILED |"
    fi
    [ "$status" = 0 ] || { failed=1; sed 's/^/    /' "$log" | grep -v '^    [DI] \[' >&2; }
done
tenths=$(((end - start) / 100000000))
printf '\n%d runs in %d.%d s, the headless rows side by side\n' "$n" $((tenths / 10)) \
    $((tenths % 10))
exit "$failed"
