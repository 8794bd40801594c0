#!/usr/bin/env bash
# The Debian package, end to end on this machine: builds it with cpack in the build folder, installs it
# with apt-get, checks what it put in place (the command, the gbak link, the desktop entry, the icons,
# the manual page), runs the installed `zapasnik --help` and a real `zapasnik --archiwizuj` as an
# ordinary user (settings in that user's own folder, copies made against the local Firebird server),
# and removes the package again. Whatever it made is removed also when a check fails.
# Needs root (or sudo), the packages of scripts/setup.sh, a built tree and the Firebird server running
# (scripts/test.sh does all of that first). Usage: bash scripts/test-pakiet.sh [build folder]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR="${1:-${ZAPASNIK_BUILD_DIR:-build}}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
UZYTKOWNIK=zapasnik-pakiet
PASSWORD=budzikowy

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

niepowodzenia=0
zle() { echo "test-pakiet: FAIL: $*" >&2; niepowodzenia=$((niepowodzenia + 1)); }
dobrze() { echo "test-pakiet: ok: $*"; }
sprawdz() { # description, command...
  local opis="$1"; shift
  if "$@"; then dobrze "$opis"; else zle "$opis"; fi
}

# An installed package of the same name is someone's real tool: leave it alone and stop.
if dpkg-query -W -f='${Status}' zapasnik 2>/dev/null | grep -q 'install ok installed'; then
  echo "test-pakiet: the package zapasnik is installed already; remove it first (apt-get remove zapasnik)" >&2
  exit 1
fi

wersja=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[ -n "$wersja" ] || { echo "test-pakiet: no configured build in $BUILD_DIR" >&2; exit 1; }
PAKIET="$BUILD_DIR/zapasnik_${wersja}_amd64.deb"

zainstalowany=0
nowy_uzytkownik=0
BIURO=""
sprzatanie() {
  local kod=$?
  if [ "$zainstalowany" -eq 1 ]; then
    $SUDO apt-get -o DPkg::Lock::Timeout=600 remove --purge -y -q zapasnik >/dev/null 2>&1 || true
  fi
  if [ "$nowy_uzytkownik" -eq 1 ]; then
    $SUDO userdel --remove "$UZYTKOWNIK" >/dev/null 2>&1 || true
  fi
  if [ -n "$BIURO" ]; then $SUDO rm -rf "$BIURO"; fi
  exit "$kod"
}
trap sprzatanie EXIT

echo "test-pakiet: building $PAKIET"
rm -f "$PAKIET"
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
[ -f "$PAKIET" ] || { echo "test-pakiet: cpack made no $PAKIET" >&2; exit 1; }

echo "test-pakiet: installing it with apt-get"
zainstalowany=1
$SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "$PAKIET" >/dev/null
sprawdz "dpkg knows zapasnik $wersja" \
  test "$(dpkg-query -W -f='${Status} ${Version}' zapasnik)" = "install ok installed $wersja"
for zalezny in libqt6widgets6 libzip4 libfbclient2 firebird3.0-utils; do
  sprawdz "it depends on $zalezny" grep -q "$zalezny" <(dpkg-query -W -f='${Depends}' zapasnik)
done
sprawdz "/usr/bin/zapasnik is the tool in /opt/zapasnik" \
  test "$(readlink -f /usr/bin/zapasnik)" = /opt/zapasnik/zapasnik
sprawdz "the command is in the PATH" test "$(command -v zapasnik)" = /usr/bin/zapasnik
sprawdz "gbak/gbak is Debian's gbak" test "$(readlink /opt/zapasnik/gbak/gbak)" = /usr/bin/gbak
sprawdz "gbak/gbak runs" test -x /opt/zapasnik/gbak/gbak
sprawdz "the help pages are there" test -f /opt/zapasnik/pomoc/index.html
sprawdz "the desktop entry is valid" desktop-file-validate /usr/share/applications/zapasnik.desktop
sprawdz "the desktop entry starts the installed tool" \
  grep -qx 'Exec="/opt/zapasnik/zapasnik"' /usr/share/applications/zapasnik.desktop
for rozmiar in 16 22 24 32 48 64; do
  sprawdz "the icon at ${rozmiar}x${rozmiar}" test -s "/usr/share/icons/hicolor/${rozmiar}x${rozmiar}/apps/zapasnik.png"
done
sprawdz "the scalable icon" test -s /usr/share/icons/hicolor/scalable/apps/zapasnik.svg
# The manual page: in the package (a Docker image may keep dpkg from unpacking manuals), and it renders
# without warnings.
sprawdz "the package holds the manual page" \
  grep -q ' ./usr/share/man/man1/zapasnik.1.gz$' <(dpkg-deb -c "$PAKIET")
strona=$(mktemp)
dpkg-deb --fsys-tarfile "$PAKIET" | tar -xO ./usr/share/man/man1/zapasnik.1.gz | gunzip > "$strona"
ostrzezenia=$(LC_ALL=C.UTF-8 MANWIDTH=100 man --warnings -l "$strona" 2>&1 >/dev/null || echo "man failed")
tekst=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -l "$strona" 2>/dev/null || true)
rm -f "$strona"
sprawdz "the manual page renders without warnings" test -z "$ostrzezenia"
for czesc in --archiwizuj --sprawdz --przywroc --help 'KOD WYJŚCIA' '~/.config/zapasnik/konfig.ini' \
  XDG_CONFIG_HOME 'crontab' "Zapasnik $wersja"; do
  sprawdz "the manual page mentions $czesc" grep -qF -- "$czesc" <<<"$tekst"
done

# An ordinary user, made for the test when there is none of that name.
if ! id "$UZYTKOWNIK" >/dev/null 2>&1; then
  $SUDO useradd --create-home --shell /bin/sh "$UZYTKOWNIK"
  nowy_uzytkownik=1
fi
DOM=$(getent passwd "$UZYTKOWNIK" | cut -d: -f6)
jako() { # runs the installed command as the user, with a login's bare environment (as cron gives it)
  $SUDO runuser -u "$UZYTKOWNIK" -- env -i HOME="$DOM" PATH=/usr/bin:/bin LOGNAME="$UZYTKOWNIK" "$@"
}
USTAWIENIA="$DOM/.config/zapasnik/konfig.ini"
$SUDO rm -rf "$DOM/.config/zapasnik" "$DOM/archiwum"

set +e
pomoc=$(jako zapasnik --help)
kod=$?
set -e
sprawdz "zapasnik --help as $UZYTKOWNIK ends with 0" test "$kod" -eq 0
sprawdz "zapasnik --help names the user's settings file" grep -qF "  $USTAWIENIA" <<<"$pomoc"

# The first job finds no programs: it ends with 2 and leaves the default settings in the user's folder.
set +e
jako zapasnik --archiwizuj >/dev/null 2>&1
kod=$?
set -e
sprawdz "the first job without programs ends with 2" test "$kod" -eq 2
sprawdz "the default settings are in the user's folder" test -f "$USTAWIENIA"
sprawdz "the settings file is the user's alone" test "$(stat -c '%U %a' "$USTAWIENIA")" = "$UZYTKOWNIK 600"
sprawdz "the settings folder is the user's alone" \
  test "$(stat -c '%U %a' "$(dirname "$USTAWIENIA")")" = "$UZYTKOWNIK 700"
sprawdz "no settings in the tool's folder" test ! -e /opt/zapasnik/konfig.ini

# A served program with a real database on the local server, and the user's settings listing it.
BIURO=$(mktemp -d /tmp/zapasnik-pakiet.XXXXXX)
chmod 0755 "$BIURO"
PROGRAM="$BIURO/Klon Magazyn"
mkdir -p "$PROGRAM/bazy" "$PROGRAM/raporty"
printf '[PROGRAM]\r\nNAZWA=Klon\r\n[LOKALIZACJA]\r\nSERWER=localhost\r\nKATALOGBAZY=%s\r\nBAZA=klon.fdb\r\n' \
  "$PROGRAM/bazy" > "$PROGRAM/konfig.ini"
printf 'Raport miesięczny\r\n' > "$PROGRAM/raporty/marzec.txt"
printf 'program\n' > "$PROGRAM/klon.exe"
chown -R "$UZYTKOWNIK" "$PROGRAM"
chmod 0777 "$PROGRAM/bazy" # the server writes the database as the firebird user
printf "CREATE DATABASE 'localhost:%s' USER 'SYSDBA' PASSWORD '%s';\nCREATE TABLE TOWARY (ID INTEGER);\nCOMMIT;\n" \
  "$PROGRAM/bazy/klon.fdb" "$PASSWORD" | isql-fb -q >/dev/null
printf '[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=T\r\n[Lokalizacja]\r\nSYSDBA=\r\nArchiwum=%s\r\nCzy_Usuwac=N\r\n[Parametry]\r\nAutomat=N\r\n[LISTA]\r\nPROGRAM0=%s\r\n' \
  "$DOM/archiwum" "$PROGRAM/konfig.ini" | jako sh -c 'cat > "$1"' sh "$USTAWIENIA"

set +e
jako zapasnik --archiwizuj > "$BIURO/wyjscie.txt" 2> "$BIURO/bledy.txt"
kod=$?
set -e
sprawdz "zapasnik --archiwizuj as $UZYTKOWNIK ends with 0" test "$kod" -eq 0
if [ "$kod" -ne 0 ]; then sed 's/^/  | /' "$BIURO/wyjscie.txt" "$BIURO/bledy.txt" >&2; fi
kopia=$(find "$DOM/archiwum" -mindepth 2 -maxdepth 2 -type d 2>/dev/null | head -n 1)
sprawdz "a copy folder was made" test -n "$kopia"
for plik in klon.GDK raporty.zip pliki_programu.zip log_archiwum.txt; do
  sprawdz "the copy holds $plik" test -s "$kopia/$plik"
done
if [ -n "$kopia" ]; then
  sprawdz "the copies are the user's" test "$(stat -c %U "$kopia/log_archiwum.txt")" = "$UZYTKOWNIK"
fi

echo "test-pakiet: removing the package"
$SUDO apt-get -o DPkg::Lock::Timeout=600 remove --purge -y -q zapasnik >/dev/null
zainstalowany=0
sprawdz "the package is gone" test -z "$(dpkg-query -W -f='${Status}' zapasnik 2>/dev/null | grep ' installed$' || true)"
sprawdz "/usr/bin/zapasnik is gone" test ! -e /usr/bin/zapasnik -a ! -L /usr/bin/zapasnik
sprawdz "/opt/zapasnik is gone" test ! -e /opt/zapasnik
sprawdz "the desktop entry is gone" test ! -e /usr/share/applications/zapasnik.desktop

if [ "$niepowodzenia" -ne 0 ]; then
  echo "test-pakiet: $niepowodzenia check(s) failed" >&2
  exit 1
fi
echo "test-pakiet: all checks passed"
