#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Runs every test executable of a build once more, in one process each, with its tests shuffled
# and repeated three times: a test that passes only after (or before) another one fails here.
#
#   tools/shuffled-tests.sh BUILD_DIR [JOBS]
#
# A failure prints the executable's log; the seed it names replays the order:
#   BUILD_DIR/qx_tests_NAME --gtest_shuffle --gtest_repeat=3 --gtest_random_seed=SEED
set -euo pipefail
build=$(cd "$1" && pwd)
jobs=${2:-$(nproc)}
list="$build/test-binaries.txt"
if [ ! -s "$list" ]; then
  echo "shuffled-tests: no test executables listed in $list" >&2
  exit 1
fi
logs="$build/shuffled"
rm -rf "$logs"
mkdir -p "$logs"

run_one() {
  local binary=$1 logs=$2 name
  name=$(basename "$binary")
  # Where ctest runs them: in the build folder.
  if (cd "$(dirname "$binary")" && "$binary" --gtest_shuffle --gtest_repeat=3 > "$logs/$name.log" 2>&1); then
    echo "$name: passed, $(grep -m1 -o 'seed of [0-9]*' "$logs/$name.log")"
  else
    echo "$name: FAILED, $(grep -m1 -o 'seed of [0-9]*' "$logs/$name.log")"
    grep -E '^\[  FAILED  \]|Failure|error' "$logs/$name.log" | sort -u | head -40
    touch "$logs/$name.failed"
  fi
}
export -f run_one

start=$(date +%s)
xargs -a "$list" -P "$jobs" -I{} bash -c 'run_one "$1" "$2"' _ {} "$logs"
count=$(wc -l < "$list")
failed=$(find "$logs" -name '*.failed' | wc -l)
echo "shuffled-tests: $count executables, each shuffled and repeated 3 times, $failed failed, $(( $(date +%s) - start )) s"
[ "$failed" -eq 0 ]
