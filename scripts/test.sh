#!/usr/bin/env bash
# The whole test suite from a clean clone: installs the packages, starts the local Firebird server,
# builds and runs every test (the Windows platform tests too, under Wine, where they exist).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${ZAPASNIK_BUILD_DIR:-build}"

bash scripts/setup.sh
bash scripts/firebird-server.sh start
trap 'bash scripts/firebird-server.sh stop >/dev/null 2>&1 || true' EXIT

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j 2

if [ -f scripts/test-windows.sh ]; then
  bash scripts/test-windows.sh
fi
