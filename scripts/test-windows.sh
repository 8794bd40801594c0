#!/usr/bin/env bash
# Builds the platform layer's Win32 implementation and its contract tests with mingw-w64 and runs the
# tests under Wine, headless, with the Polish code pages (ANSI 1250, OEM 852).
# Needs the packages of scripts/setup.sh (g++-mingw-w64-x86-64, wine, wine64-preloader, the pl_PL.UTF-8
# locale).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${ZAPASNIK_BUILD_DIR:-build}-win"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$PWD/$BUILD_DIR" ;; esac

for program in x86_64-w64-mingw32-g++-posix wine wineserver wineboot; do
  command -v "$program" >/dev/null || { echo "test-windows: $program missing; run scripts/setup.sh" >&2; exit 1; }
done
# Without its preloader Wine cannot keep its fixed addresses free before the system places the loader's
# heap, which goes at random up to 1 GB above the loader: now and then a child then dies as it starts
# (CreateProcess fails with ERROR_INTERNAL_ERROR), and a test with it.
preloader=""
for p in /usr/lib/wine/wine64-preloader /usr/bin/wine64-preloader /usr/local/bin/wine64-preloader; do
  [ -x "$p" ] && preloader="$p"
done
if [ -z "$preloader" ]; then
  echo "test-windows: wine64-preloader missing; run scripts/setup.sh" >&2
  exit 1
fi
if ! locale -a 2>/dev/null | grep -qi '^pl_PL.utf-\?8$'; then
  echo "test-windows: the locale pl_PL.UTF-8 is missing; run scripts/setup.sh" >&2
  exit 1
fi

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DZAPASNIK_TYLKO_PLATFORMA=ON
cmake --build "$BUILD_DIR" -j 2

# Wine without a display, with a prefix of its own in the build folder. The Polish locale gives the
# prefix the code pages 1250 and 852 (the tests check them first).
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$BUILD_DIR/wine"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=pl_PL.UTF-8

# Ends every Wine process of this prefix, also children a timed-out test left behind.
trap 'wineserver -k >/dev/null 2>&1 || true' EXIT

# A server of this prefix left running by an earlier run (or by hand, with -p) would never end by
# itself, and the waits below would never return.
wineserver -k >/dev/null 2>&1 || true
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot -i </dev/null >/dev/null 2>&1
  timeout 300 wineserver -w || true # the new prefix is complete when its server has ended
fi
# Wine's server and background services are started here, outside the tests: a test that started them
# would keep CTest waiting on their output until its time-out.
wineserver -p </dev/null >/dev/null 2>&1
wine cmd /c exit </dev/null >/dev/null 2>&1

ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300
