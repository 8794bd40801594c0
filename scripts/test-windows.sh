#!/usr/bin/env bash
# Builds the whole tool for Windows with mingw-w64 (the libraries from scripts/windows-deps.sh, built
# from Debian's sources or found in their cache) and runs its test suite under Wine, with the Polish
# code pages (ANSI 1250, OEM 852), against the local Firebird server through the real gbak.
# Tests that cannot run here say why and are listed at the end as skipped.
#
#   ZAPASNIK_BUILD_DIR   the Linux build folder (default build); the Windows one is the same with -win
#   arguments            passed on to CTest (for example -R Archiwizacja to run some tests only)
#
# Needs the packages of scripts/setup.sh (g++-mingw-w64-x86-64, wine, wine64-preloader, the pl_PL.UTF-8
# locale) and the Firebird server started (scripts/firebird-server.sh start), as scripts/test.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${ZAPASNIK_BUILD_DIR:-build}-win"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$PWD/$BUILD_DIR" ;; esac

say() { echo "test-windows: $*"; }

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

# --- the Windows libraries ------------------------------------------------------------------------
# Found in their cache in a second; built from Debian's sources when they are not there (about 25 to
# 70 minutes on two cores, nearly all of it qtbase). The build gets ZAPASNIK_WINDOWS_DEPS_MINUTES
# (default 35) so that the whole test command stays well inside an hour and a half on a fresh machine;
# a build stopped at that limit is resumed by the next run (scripts/windows-deps.sh keeps its work
# folder), and meanwhile the platform layer's tests run under Wine without the rest of the tool.
LIMIT_MINUTES="${ZAPASNIK_WINDOWS_DEPS_MINUTES:-35}"
t0=$SECONDS
MODE=whole
deps_status=0
DEPS="$(timeout --kill-after=60 "${LIMIT_MINUTES}m" bash scripts/windows-deps.sh --prefix)" || deps_status=$?
case "$deps_status" in
  0) say "Windows libraries in $DEPS ($((SECONDS - t0)) s)" ;;
  124 | 137)
    MODE=platform
    say "the Windows libraries were not built within $LIMIT_MINUTES minutes; the next run goes on from where this one stopped"
    ;;
  *) echo "test-windows: the Windows libraries could not be built (scripts/windows-deps.sh)" >&2; exit 1 ;;
esac

# --- the build ------------------------------------------------------------------------------------
t0=$SECONDS
if [ "$MODE" = whole ]; then
  # A folder configured another way (the platform layer alone, another cache) starts afresh.
  if [ -f "$BUILD_DIR/CMakeCache.txt" ] && ! grep -q "^CMAKE_PREFIX_PATH:[A-Z]*=$DEPS\$" "$BUILD_DIR/CMakeCache.txt"; then
    rm -rf "$BUILD_DIR"
  fi
  export PKG_CONFIG_LIBDIR="$DEPS/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig"
  export PKG_CONFIG_PATH=""
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$DEPS/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_PREFIX_PATH="$DEPS" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >/dev/null
else
  # Without Qt: the platform layer and its contract tests only.
  BUILD_DIR="$BUILD_DIR-platforma"
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DZAPASNIK_TYLKO_PLATFORMA=ON >/dev/null
fi
cmake --build "$BUILD_DIR" -j 2
say "built in $((SECONDS - t0)) s"

# --- Wine -----------------------------------------------------------------------------------------
# Wine without a display, with a prefix of its own in the build folder. The Polish locale gives the
# prefix the code pages 1250 and 852 (the platform tests check them first).
unset DISPLAY WAYLAND_DISPLAY
export WINEPREFIX="$BUILD_DIR/wine"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=pl_PL.UTF-8
# The tests find the tool's DLLs and Qt plugins in the tool folder, as the tool itself does.
export WINEPATH="Z:$BUILD_DIR/Zapasnik"
export QT_PLUGIN_PATH="Z:$BUILD_DIR/Zapasnik"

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

# --- the tests ------------------------------------------------------------------------------------
# Tests that still fail under Wine for a known cause, one per line in tests/znane-bledy-wine.txt with
# that cause, are not run; they are listed at the end. Every other failure fails the run.
ZNANE="tests/znane-bledy-wine.txt"
wykluczone=()
if [ -f "$ZNANE" ]; then
  wzorzec="$({ grep -v '^[[:space:]]*\(#\|$\)' "$ZNANE" || true; } | sed 's/[[:space:]]*#.*$//' |
    sed 's/[][\.*^$+?(){}|]/\\&/g' | paste -sd '|')" # an empty list: no line, no pattern
  [ -z "$wzorzec" ] || wykluczone=(-E "^($wzorzec)\$")
fi
t0=$SECONDS
status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 300 -j 2 \
  --output-junit "$BUILD_DIR/wyniki-testow.xml" "${wykluczone[@]}" "$@" || status=$?
say "tests ran in $((SECONDS - t0)) s"
if [ "$MODE" = whole ] && [ ${#wykluczone[@]} -gt 0 ]; then
  say "$(grep -cv '^[[:space:]]*\(#\|$\)' "$ZNANE") tests KNOWN TO FAIL under Wine were not run ($ZNANE):"
  grep -v '^[[:space:]]*\(#\|$\)' "$ZNANE" | sed 's/^/  /'
fi

if [ "$MODE" = platform ]; then
  say "ONLY THE PLATFORM LAYER was tested under Wine: the rest of the tool needs the Windows libraries"
  say "(run scripts/windows-deps.sh to finish them, or this script again to go on with them)"
fi

# What was skipped under Wine, each test with its reason.
python3 - "$BUILD_DIR/wyniki-testow.xml" <<'EOF'
import sys, xml.etree.ElementTree as ET
pominiete = []
for przypadek in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if przypadek.get("status") != "skipped" and przypadek.find("skipped") is None:
        continue
    wyjscie = (przypadek.findtext("system-out") or "").splitlines()
    powod = ""
    for i, linia in enumerate(wyjscie):
        if linia.rstrip().endswith(": Skipped") and i + 1 < len(wyjscie):
            powod = wyjscie[i + 1].strip()
            break
    pominiete.append((przypadek.get("name"), powod or "(disabled)"))
print(f"test-windows: {len(pominiete)} tests skipped under Wine:")
for nazwa, powod in sorted(pominiete):
    print(f"  {nazwa}: {powod}")
EOF

# --- the window under Wine --------------------------------------------------------------------------
# The Windows build's window driven as a person drives it, through Xvfb and icewm, by tests built for
# Linux: test_ui_wine of the Linux build folder (ZAPASNIK_BUILD_DIR, default build), which scripts/test.sh
# builds before this script runs. They take this prefix's Wine server for themselves (it is restarted
# on their display), so they run after the suite above, never beside it. The arguments select among
# them as well (-R ... by test name).
LINUX_BUILD_DIR="${ZAPASNIK_BUILD_DIR:-build}"
case "$LINUX_BUILD_DIR" in /*) ;; *) LINUX_BUILD_DIR="$PWD/$LINUX_BUILD_DIR" ;; esac
if [ "$MODE" != whole ]; then
  say "the window under Wine was not tested: it needs the whole tool, and so the Windows libraries"
elif [ -x "$LINUX_BUILD_DIR/tests/test_ui_wine" ]; then
  t0=$SECONDS
  okno_status=0
  ZAPASNIK_NARZEDZIE_WINDOWS="$BUILD_DIR/Zapasnik" \
    ctest --test-dir "$LINUX_BUILD_DIR" -L '^wine$' --output-on-failure --timeout 600 "$@" || okno_status=$?
  say "the window under Wine: tests ran in $((SECONDS - t0)) s"
  [ "$okno_status" -eq 0 ] || status=$okno_status
else
  say "no $LINUX_BUILD_DIR/tests/test_ui_wine (build the Linux side first): the window under Wine was not tested"
  [ "$#" -gt 0 ] || status=1
fi

# --- the installer --------------------------------------------------------------------------------
# zapasnik-<version>-setup.exe made from this build, installed, run and uninstalled silently under
# Wine, in a prefix of its own; it needs the whole tool.
if [ "$MODE" = whole ]; then
  t0=$SECONDS
  bash scripts/test-instalator.sh "$BUILD_DIR" || status=1
  say "installer tested in $((SECONDS - t0)) s"
else
  say "the installer was not tested: it needs the whole tool, and so the Windows libraries"
fi

exit $status
