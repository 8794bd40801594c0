#!/usr/bin/env bash
# The window's responsiveness during a real archive job (bench/bench_okno.cpp): starts the local
# Firebird server when it is not running, builds the benchmark and runs it with the given arguments
# (the number of runs, default 3). Its data is made once under the build folder (bench-dane) and reused.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${ZAPASNIK_BUILD_DIR:-build}"

bash scripts/firebird-server.sh start
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target bench_okno
exec "$BUILD_DIR/bench/bench_okno" "$@"
