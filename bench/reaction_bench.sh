#!/bin/bash
# Reaction times measured from outside, against a web peer: the program's Pop-out trials and a
# jsPsych 8.3 page in Chromium, in alternating blocks on one private X server (Xvfb), watched by
# one observer (DAMAGE) and answered by one injector (XTEST), once on an idle machine and once
# with every core busy, the X server at ordinary priority as a classroom's. Prints the tables of
# each run.
# Usage: bench/reaction_bench.sh [TRIALS [BLOCKS [WEB-TRIALS [RUNS]]]]
#   (per run: the program's trials, default 500, in BLOCKS blocks, default 5; the web peer's
#   trials, default TRIALS; RUNS, default idle,loaded, may add idle-rtx and loaded-rtx, with the
#   X server at real-time priority)
# Builds the program (RelWithDebInfo) into build-reaction/ and the probe beside it; the npm
# packages go to ${XDG_CACHE_HOME:-~/.cache}/quorvane-bench, outside the source tree.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
trials=${1:-500}
blocks=${2:-5}
web_trials=${3:-$trials}
runs=${4:-idle,loaded}
build="$root/build-reaction"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/quorvane-bench"

. "$root/tools/deps.sh"
packages="$QUORVANE_RUN_PACKAGES xvfb libxdamage-dev libxtst-dev chromium fonts-dejavu-core gdb python3"
# Node.js and npm may come from elsewhere than Debian; only a machine without them gets Debian's.
command -v node >/dev/null || packages="$packages nodejs"
command -v npm >/dev/null || packages="$packages npm"
# shellcheck disable=SC2086
quorvane_install_packages $packages

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target quorvane -j "$(nproc)" >/dev/null
g++ -std=c++20 -O2 -Wall -Wextra -Werror -o "$build/reaction_probe" \
    "$root/bench/reaction/reaction_probe.cpp" -lX11 -lXdamage -lXtst

mkdir -p "$cache"
if [ ! -f "$cache/node_modules/jspsych/package.json" ] ||
    [ ! -f "$cache/node_modules/@jspsych/plugin-html-keyboard-response/package.json" ]; then
    npm install --prefix "$cache" --no-audit --no-fund --no-save \
        jspsych@8.3 @jspsych/plugin-html-keyboard-response@2 >/dev/null
fi

exec python3 "$root/bench/reaction/run.py" --program "$build/quorvane" \
    --probe "$build/reaction_probe" --source "$root" --npm-dir "$cache" \
    --trials "$trials" --blocks "$blocks" --web-trials "$web_trials" --runs "$runs"
