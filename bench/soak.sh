#!/usr/bin/env bash
# The soak: builds the sanitizer build (build-test/, as ./test makes it) and runs COUNT sessions
# of the whole program from FIRST-SEED on, on every core; a finding's seed replays it alone:
# bench/soak.sh SEED 1. Sessions that found something are kept in build-test/soak/SEED.
# Usage: bench/soak.sh [--saved-results] [--jobs N] FIRST-SEED COUNT
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/deps.sh"
quorvane_install_packages $QUORVANE_RUN_PACKAGES $QUORVANE_TEST_PACKAGES
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_SANITIZE=ON >/dev/null
cmake --build "$root/build-test" -j"$(nproc)" --target soak >/dev/null
exec "$root/build-test/bench/soak" "$@"
