#!/usr/bin/env bash
# Installs everything the build, the tests and the demo need, from Debian's packages.
# Non-interactive and idempotent: packages already present are left as they are.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config
  # POSIX access control lists (the local server let into a copy folder): the library, getfacl, setfacl
  libacl1-dev acl
  # Qt 6 Widgets (uic and moc come with the dev tools), libzip; libdeflate and zlib for the ZIP
  # writer's workers
  qt6-base-dev qt6-base-dev-tools libgl-dev libzip-dev libdeflate-dev zlib1g-dev
  # tests
  googletest libgtest-dev libgmock-dev fonts-dejavu-core
  # Firebird 3: client, headers, gbak and the server used by the tests and the demo
  firebird3.0-server firebird3.0-utils firebird-dev libfbclient2
  # the window tests: a virtual X server, two window managers and the tools that drive the windows
  xvfb xdotool wmctrl x11-utils icewm openbox xclip
  # Qt's texts in Polish (Tak, Nie), which the Windows build takes into its tool folder too; pictures of
  # the Windows build's windows under Wine (import)
  qt6-translations-l10n imagemagick
  # Info-ZIP and 7-Zip, used by the tests to check archives and by the benchmark as yardsticks
  zip unzip p7zip-full
  # the system call tracer that shows a test which files a job puts on the disk, and when
  strace
  # the Debian package: cpack's dependency list (dpkg-shlibdeps, file) and its test (the desktop entry's
  # validator, the manual page's renderer)
  dpkg-dev file desktop-file-utils man-db
  # the platform layer's Windows implementation: cross compiler and Wine to run its tests. Wine's
  # preloader keeps Wine's fixed addresses free before the system places the loader's heap, which it
  # puts at random up to 1 GB above the loader; without it about one Windows process start in 8000
  # dies at once.
  g++-mingw-w64-x86-64 wine64 wine64-preloader wine locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  # The server's install asks for the SYSDBA password; answer it before the question comes.
  echo "firebird3.0-server shared/firebird/sysdba_password/first_install password budzikowy" | $SUDO debconf-set-selections
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -q
  # Wine without its recommends (fonts, X, media) is all the tests need; the rest takes recommends
  # because Firebird's embedded engine comes only as a recommendation of firebird3.0-utils.
  wine_pkgs=() other_pkgs=()
  for p in "${missing[@]}"; do
    case "$p" in wine|wine64|wine64-preloader|g++-mingw-w64-x86-64) wine_pkgs+=("$p") ;; *) other_pkgs+=("$p") ;; esac
  done
  ((${#other_pkgs[@]})) && $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q "${other_pkgs[@]}"
  ((${#wine_pkgs[@]})) && $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${wine_pkgs[@]}"
fi

# The Polish locale, so Wine runs with the ANSI 1250 and OEM 852 code pages.
if ! locale -a 2>/dev/null | grep -qi '^pl_PL.utf-\?8$'; then
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO localedef -i pl_PL -f UTF-8 pl_PL.UTF-8 || echo "setup: could not generate pl_PL.UTF-8" >&2
fi
echo "setup: all packages present"
