#!/usr/bin/env bash
# A whole archive job against gbak plus Info-ZIP's zip (bench/bench_zadanie.cpp): starts the local
# Firebird server when it is not running, builds the tool and the benchmark and runs it with the given
# arguments (the number of runs, default 3). Its office is made once under the build folder
# (bench-zadanie) and reused.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${ZAPASNIK_BUILD_DIR:-build}"

bash scripts/firebird-server.sh start
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target zapasnik bench_zadanie
exec "$BUILD_DIR/bench/bench_zadanie" "$@"
