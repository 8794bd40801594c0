#!/usr/bin/env bash
# The whole test suite from a clean clone: installs the packages, starts the local Firebird server,
# builds and runs every test, then the Debian package's test (scripts/test-pakiet.sh) and the Windows
# platform tests under Wine, where they exist.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${ZAPASNIK_BUILD_DIR:-build}"

bash scripts/setup.sh
bash scripts/firebird-server.sh start
trap 'bash scripts/firebird-server.sh stop >/dev/null 2>&1 || true' EXIT

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR"
# The benchmarks are run by hand, but built here, so that none falls behind the code.
cmake --build "$BUILD_DIR" --target bench_programy
ctest --test-dir "$BUILD_DIR" --output-on-failure -j 2

# The Debian package: built, installed with apt-get, run as an ordinary user, removed again.
bash scripts/test-pakiet.sh "$BUILD_DIR"

if [ -f scripts/test-windows.sh ]; then
  bash scripts/test-windows.sh
fi
