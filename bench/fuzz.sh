#!/usr/bin/env bash
# Builds the picture fuzzer (clang's libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer)
# into build-fuzz/ and runs it, starting from the committed corpus in tests/fuzz/corpus.
# Usage: bench/fuzz.sh [RUNS [LIBFUZZER-FLAGS...]]   (default 1000000 inputs)
# It works on a temporary copy of the corpus; a finding is written to build-fuzz/ as crash-* (or
# leak-*, timeout-*) and ends the run with a non-zero status.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-1000000}
shift || true

. "$root/tools/deps.sh"
QUORVANE_PACKAGES="$QUORVANE_PACKAGES clang libclang-rt-14-dev"
quorvane_install_packages

build="$root/build-fuzz"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQUORVANE_SANITIZE=ON -DQUORVANE_FUZZ=ON -DQUORVANE_TESTS=OFF \
    >/dev/null
cmake --build "$build" -j"$(nproc)" --target picture_fuzzer >/dev/null

# The fuzzer works on a copy, so the committed corpus never changes.
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp "$root"/tests/fuzz/corpus/* "$corpus"
cd "$build"
./tests/fuzz/picture_fuzzer -runs="$runs" -max_len=65600 -print_final_stats=1 "$@" "$corpus"
