#!/usr/bin/env bash
# Builds the Windows libraries of the whole tool from Debian's own source packages with the project's
# mingw-w64 toolchain (x86_64-w64-mingw32, posix threads): Qt 6 (qtbase: Core, Gui, Widgets, Network,
# Test, the windows platform plugin and the styles), libzip, libdeflate and GoogleTest. zlib is
# Debian's libz-mingw-w64-dev. Everything is installed into a cache folder outside the clone, named by
# a key of the source versions and the build recipe below, so a second run finds it and returns at once.
#
#   ZAPASNIK_WINDOWS_DEPS  the cache's parent folder (default /var/cache/zapasnik-windows)
#   ZAPASNIK_WINDOWS_WORK  the work folder's parent (default /var/tmp/zapasnik-windows-work); the work
#                          folder stays after a failure (the next run resumes) and goes after success
#
# Sources come only from Debian's archive (apt-get source, after a deb-src entry for the suites of the
# deb entry is added if none is there). The versions are those of the host's own packages (Qt 6.4.2
# for Debian 12), so the cross Qt matches the host tools (moc, rcc, uic) it is built with.
# Needs the packages of scripts/setup.sh; installs nsis, dpkg-dev and libz-mingw-w64-dev itself.
# Prints the cache folder and how a cross build finds it. A fresh run took 72 minutes here, with the
# two cores shared with other builds (qtbase is nearly all of it); a run that finds the cache, a second.
#
#   --prefix               print only the cache folder on standard output (everything else goes to
#                          standard error), for scripts that build with it
set -euo pipefail
if [ "${1:-}" = "--prefix" ]; then
  exec 3>&1 1>&2
  trap 'rc=$?; [ $rc -eq 0 ] && echo "$PREFIX" >&3; exit $rc' EXIT
fi
SCRIPT="$(realpath "${BASH_SOURCE[0]}")"
cd "$(dirname "$SCRIPT")/.."
REPO="$PWD"
TOOLCHAIN="$REPO/cmake/mingw-w64.cmake"
CACHE_ROOT="${ZAPASNIK_WINDOWS_DEPS:-/var/cache/zapasnik-windows}"
WORK_ROOT="${ZAPASNIK_WINDOWS_WORK:-/var/tmp/zapasnik-windows-work}"
STAMP_NAME="zapasnik-windows-deps.txt"

say() { echo "windows-deps: $*"; }
die() { echo "windows-deps: $*" >&2; exit 1; }

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The host's packages from scripts/setup.sh: the cross compiler, CMake, Ninja and Qt's host tools.
for p in g++-mingw-w64-x86-64 cmake ninja-build qt6-base-dev qt6-base-dev-tools libzip-dev libdeflate-dev googletest; do
  installed "$p" || die "the package $p is missing; run scripts/setup.sh"
done
# This script's own: the zlib of mingw-w64, dpkg-source to unpack the sources, NSIS for the installer.
own_missing=()
for p in libz-mingw-w64-dev dpkg-dev nsis; do
  installed "$p" || own_missing+=("$p")
done
if ((${#own_missing[@]})); then
  say "installing ${own_missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt_log="$(mktemp)"
  if ! { $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${own_missing[@]}" ||
    { $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q &&
      $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${own_missing[@]}"; }; } >"$apt_log" 2>&1; then
    tail -n 20 "$apt_log" >&2
    die "could not install ${own_missing[*]}"
  fi
  rm -f "$apt_log"
fi

# The source versions: those the host's packages were built from (the binNMU suffix left out).
source_version() { dpkg-query -W -f='${source:Version}' "$1"; }
upstream_version() { local v="${1#*:}"; echo "${v%-*}"; }
declare -A VERSION=(
  [qt6-base]="$(source_version qt6-base-dev)"
  [libzip]="$(source_version libzip-dev)"
  [libdeflate]="$(source_version libdeflate-dev)"
  [googletest]="$(source_version googletest)"
)
SOURCES=(qt6-base libzip libdeflate googletest)
VERSIONS_TEXT="$(
  for s in "${SOURCES[@]}"; do echo "$s ${VERSION[$s]}"; done
  echo "libz-mingw-w64-dev $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
  echo "g++-mingw-w64-x86-64 $(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64)"
  echo "mingw-w64-common $(dpkg-query -W -f='${Version}' mingw-w64-common)"
  echo "cmake $(dpkg-query -W -f='${Version}' cmake)"
)"

# The key: the versions, the recipe (the lines of this script between the recipe marks, comments
# left out) and the toolchain file. The rest of the script may change without a rebuild.
KEY="$(
  {
    echo "$VERSIONS_TEXT"
    sed -n '/^# >>> recipe/,/^# <<< recipe/p' "$SCRIPT" | grep -v '^[[:space:]]*#'
    cat "$TOOLCHAIN"
  } | sha256sum | cut -c1-16
)"
PREFIX="$CACHE_ROOT/$KEY"
WORK="$WORK_ROOT/$KEY"

runtime_dll() { realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name="$1")"; }

hint() {
  cat <<EOF
windows-deps: the libraries are in $PREFIX
windows-deps: a cross build of the whole tool finds them with (from the source folder):
  PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig \\
  cmake -S . -B build-win-full -G Ninja \\
    -DCMAKE_TOOLCHAIN_FILE=$PREFIX/lib/cmake/Qt6/qt.toolchain.cmake \\
    -DQT_CHAINLOAD_TOOLCHAIN_FILE=\$PWD/cmake/mingw-w64.cmake \\
    -DCMAKE_PREFIX_PATH=$PREFIX \\
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
windows-deps: the DLLs for the tool's folder: $PREFIX/bin/*.dll, the folders platforms and styles
  from $PREFIX/plugins, and mingw's C++ runtime (unless the tool links it statically):
    $(runtime_dll libstdc++-6.dll) $(runtime_dll libgcc_s_seh-1.dll)
    $(runtime_dll libwinpthread-1.dll)
EOF
}

if [ -f "$PREFIX/$STAMP_NAME" ]; then
  say "found in the cache ($PREFIX/$STAMP_NAME)"
  hint
  exit 0
fi

$SUDO mkdir -p "$CACHE_ROOT" "$WORK_ROOT"
[ -w "$CACHE_ROOT" ] && [ -w "$WORK_ROOT" ] || $SUDO chown "$(id -u):$(id -g)" "$CACHE_ROOT" "$WORK_ROOT"

# One build at a time; a run that waited here may find the cache made by the other.
exec 9>"$CACHE_ROOT/.lock"
if ! flock -n 9; then
  say "another run is building; waiting for it"
  flock 9
fi
if [ -f "$PREFIX/$STAMP_NAME" ]; then
  say "found in the cache ($PREFIX/$STAMP_NAME)"
  hint
  exit 0
fi

# A new work folder means a new build: whatever an interrupted run left in the prefix goes. An
# existing one is resumed (each step leaves a mark when it is done).
if [ ! -d "$WORK" ]; then
  rm -rf "$PREFIX"
  mkdir -p "$WORK"
fi
mkdir -p "$PREFIX" "$WORK/src" "$WORK/build" "$WORK/logs"
say "building into $PREFIX (work folder $WORK, logs in $WORK/logs)"

NICE=(nice -n 19)
command -v ionice >/dev/null && NICE+=(ionice -c3)
STARTED=$SECONDS
TIMES=""

# Runs a command of step $1 under nice, its output into the step's log; on failure shows the log's end.
run() {
  local step="$1"; shift
  local log="$WORK/logs/$step.log"
  echo "+ $*" >>"$log"
  if ! "${NICE[@]}" "$@" >>"$log" 2>&1; then
    echo "windows-deps: $step failed; the end of $log:" >&2
    tail -n 60 "$log" >&2
    exit 1
  fi
}

# Runs step $1 (the function of that name) unless its mark says it is done; records its time.
step() {
  local name="$1"
  if [ -f "$WORK/$name.done" ]; then
    say "$name: done before"
    return
  fi
  local t0=$SECONDS
  say "$name ..."
  "$name"
  touch "$WORK/$name.done"
  TIMES+="$name $((SECONDS - t0)) s"$'\n'
  say "$name: $((SECONDS - t0)) s"
}

# With ccache as the compiler launcher, the compilations that use precompiled headers (most of
# qtbase's) are cached too, so a run that resumes after a failure goes quickly.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros"

# Host pkg-config files must never reach the cross builds; theirs are in the prefix and mingw's root.
export PKG_CONFIG_LIBDIR="$PREFIX/lib/pkgconfig:/usr/x86_64-w64-mingw32/lib/pkgconfig"
export PKG_CONFIG_PATH=""

# --- sources ---------------------------------------------------------------------------------------

has_deb_src() {
  grep -Eqs '^[[:space:]]*deb-src[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list ||
    grep -Eqsi '^Types:.*[[:space:]]deb-src([[:space:]]|$)' /etc/apt/sources.list.d/*.sources
}

# A deb-src entry for every deb entry (the same archive, suites and components), in a file of its own.
add_deb_src() {
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -Eqi '^Types:.*[[:space:]]deb([[:space:]]|$)' "$f" || continue
    # Only the stanzas of binary packages, with their Types line turned to deb-src.
    awk 'BEGIN { RS = ""; FS = "\n" }
         { deb = 0; out = ""
           for (i = 1; i <= NF; i++) {
             line = $i
             if (tolower(line) ~ /^types:/) {
               n = split(substr(line, 7), t, /[ \t]+/)
               for (j = 1; j <= n; j++) if (t[j] == "deb") deb = 1
               line = "Types: deb-src"
             }
             out = out line "\n"
           }
           if (deb) printf "%s\n", out }' "$f"
  done | $SUDO tee /etc/apt/sources.list.d/zapasnik-deb-src.sources >/dev/null
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list |
      $SUDO tee /etc/apt/sources.list.d/zapasnik-deb-src.list >/dev/null
    [ -s /etc/apt/sources.list.d/zapasnik-deb-src.list ] || $SUDO rm -f /etc/apt/sources.list.d/zapasnik-deb-src.list
  fi
  [ -s /etc/apt/sources.list.d/zapasnik-deb-src.sources ] || $SUDO rm -f /etc/apt/sources.list.d/zapasnik-deb-src.sources
}

offered() { apt-cache showsrc --only-source "$1" 2>/dev/null | grep -qx "Version: $2"; }

sources() {
  if ! has_deb_src; then
    say "adding a deb-src entry for the suites of the deb entry"
    add_deb_src
    has_deb_src || die "no deb entry to copy a deb-src entry from"
  fi
  local s need_update=0
  for s in "${SOURCES[@]}"; do offered "$s" "${VERSION[$s]}" || need_update=1; done
  if ((need_update)); then
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q >"$WORK/logs/apt-update.log" 2>&1 ||
      { tail -n 20 "$WORK/logs/apt-update.log" >&2; die "apt-get update failed"; }
  fi
  local wanted=()
  for s in "${SOURCES[@]}"; do
    offered "$s" "${VERSION[$s]}" || die "Debian's archive does not offer the source $s ${VERSION[$s]} (the host's version)"
    wanted+=("$s=${VERSION[$s]}")
  done
  rm -rf "$WORK/src" && mkdir -p "$WORK/src"
  # apt downloads as its own user where it may write; otherwise as the caller.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$WORK/src"; fi
  (cd "$WORK/src" && run sources apt-get source -q --only-source "${wanted[@]}")
}

srcdir() { echo "$WORK/src/$1-$(upstream_version "${VERSION[$1]}")"; }

# >>> recipe (a change here gives a new cache key)

CMAKE_COMMON=(
  -G Ninja
  -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN"
  -DCMAKE_INSTALL_PREFIX="$PREFIX"
  -DCMAKE_BUILD_TYPE=Release
)

# libdeflate (its own Makefile, which names the static library libdeflatestatic.lib for Windows): the
# static library as libdeflate.a, what its pkg-config file (-ldeflate) asks for; no DLL, no programs.
libdeflate() {
  local s b="$WORK/build/libdeflate"
  s="$(srcdir libdeflate)"
  rm -rf "$b" && cp -a "$s" "$b"
  run libdeflate make -C "$b" -j2 CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-ar libdeflatestatic.lib
  install -d "$PREFIX/lib/pkgconfig" "$PREFIX/include"
  install -m 644 "$b/libdeflatestatic.lib" "$PREFIX/lib/libdeflate.a"
  install -m 644 "$b/libdeflate.h" "$PREFIX/include/"
  sed -e "s|@PREFIX@|$PREFIX|" -e "s|@LIBDIR@|$PREFIX/lib|" -e "s|@INCDIR@|$PREFIX/include|" \
    -e "s|@VERSION@|$(upstream_version "${VERSION[libdeflate]}")|" \
    "$b/libdeflate.pc.in" >"$PREFIX/lib/pkgconfig/libdeflate.pc"
}

# libzip: a DLL (its header imports from one) over mingw's zlib; AES through Windows' own crypto.
libzip() {
  local b="$WORK/build/libzip"
  run libzip cmake "${CMAKE_COMMON[@]}" -S "$(srcdir libzip)" -B "$b" \
    -DBUILD_SHARED_LIBS=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  run libzip ninja -C "$b" -j2
  run libzip cmake --install "$b"
}

# GoogleTest and GoogleMock, static.
googletest() {
  local b="$WORK/build/googletest"
  run googletest cmake "${CMAKE_COMMON[@]}" -S "$(srcdir googletest)" -B "$b" \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
  run googletest ninja -C "$b" -j2
  run googletest cmake --install "$b"
}

# qtbase: the modules the tool links (Core, Gui, Widgets; Network for the single-instance guard's
# local channel; Test for the tests), the windows platform plugin and the styles (Fusion and Windows
# are in Qt6Widgets.dll, WindowsVista is a plugin). Left out: the
# modules the tool does not use, TLS and JPEG (the pictures are PNG). Direct2D stays: without it the
# windows plugin does not link (6.4 leaves out the DirectWrite font database it refers to) and text
# would be drawn by GDI alone. Debian's +dfsg tarball has no wintab (so no tablet events); the 6.4
# windows plugin needs OpenGL to compile.
qtbase() {
  local b="$WORK/build/qtbase"
  run qtbase cmake "${CMAKE_COMMON[@]}" -S "$(srcdir qt6-base)" -B "$b" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_ssl=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF -DFEATURE_jpeg=OFF
  run qtbase ninja -C "$b" -j2
  run qtbase cmake --install "$b"
}

# zlib comes built with mingw-w64 (libz-mingw-w64-dev); its DLL goes beside the others.
zlib() {
  install -d "$PREFIX/bin"
  install -m 644 /usr/x86_64-w64-mingw32/lib/zlib1.dll "$PREFIX/bin/"
}

# <<< recipe

step sources
step zlib
step libdeflate
step libzip
step googletest
step qtbase

{
  echo "# Windows libraries of Zapasnik (mingw-w64, x86_64-w64-mingw32, posix threads),"
  echo "# built by scripts/windows-deps.sh from Debian's source packages"
  echo "key $KEY"
  echo "$VERSIONS_TEXT"
  echo "built $(date -u +%Y-%m-%dT%H:%M:%SZ) in $((SECONDS - STARTED)) s"
  printf '%s' "$TIMES"
} >"$PREFIX/$STAMP_NAME"

rm -rf "$WORK"
say "done in $((SECONDS - STARTED)) s; $(du -sh "$PREFIX" | cut -f1) in the cache"
hint
