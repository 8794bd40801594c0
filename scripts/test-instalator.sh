#!/usr/bin/env bash
# Tests the Windows installer under Wine, headless, in a Wine prefix of its own (made afresh and removed
# at the end): makes zapasnik-<version>-setup.exe with `cpack -G NSIS` in the Windows build folder,
# installs it silently (/S) into Program Files\Zapasnik, checks the installed files against the tool's
# folder of the build, the Start-menu shortcut and the uninstall entry, runs the installed tool's --help
# (zapasnik.exe and the console launcher zapasnik.com) and a real `zapasnik.exe --archiwizuj` of a
# served program whose database is on the local Firebird server (through gbak\gbak.exe, the bridge to
# the host's gbak), restores its backup with the host's gbak, then uninstalls silently and checks that
# every installed file, the shortcut and the registry entries are gone while the user's konfig.ini and
# the copies stay. Any failed step ends the script with a message and exit code 1.
#
# There is no Firebird client library for Windows (fbclient.dll) here: the connection check before the
# job says that it cannot be loaded, and the job goes on and ends by its own steps. That is what the
# job step expects: the missing library named, the copy folder whole, its backup restoring.
#
#   bash scripts/test-instalator.sh [WINDOWS_BUILD_FOLDER]   (default: <ZAPASNIK_BUILD_DIR or build>-win,
#                                                             built already, e.g. by scripts/test-windows.sh)
#
# Needs makensis (the nsis package), wine and the Firebird server (scripts/firebird-server.sh start).
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR="${1:-${ZAPASNIK_BUILD_DIR:-build}-win}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$PWD/$BUILD_DIR" ;; esac
PASSWORD=budzikowy

say() { echo "test-instalator: $*"; }
fail() {
  echo "test-instalator: FAILED: $*" >&2
  exit 1
}
# Prints a file given as evidence of a failure (when it is there).
show() {
  [ -s "$1" ] && sed 's/^/    /' "$1" >&2
  return 0
}

for program in wine wineserver wineboot cpack makensis isql-fb gbak iconv; do
  command -v "$program" >/dev/null || fail "$program missing (scripts/setup.sh, scripts/windows-deps.sh)"
done
[ -f "$BUILD_DIR/CMakeCache.txt" ] && [ -f "$BUILD_DIR/Zapasnik/zapasnik.exe" ] ||
  fail "$BUILD_DIR is no built Windows build folder (run scripts/test-windows.sh first)"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
[ -n "$VERSION" ] || fail "no project version in $BUILD_DIR/CMakeCache.txt"
INSTALLER="$BUILD_DIR/zapasnik-$VERSION-setup.exe"

T_START=$SECONDS
WORK=$(mktemp -d /tmp/zapasnik-instalator.XXXXXX)
# The Firebird server's account must reach the database's folder.
chmod 0755 "$WORK"

# --- Wine: a prefix of this test alone, without a display, with the Polish code pages --------------
unset DISPLAY WAYLAND_DISPLAY WINEPATH QT_PLUGIN_PATH # the installed tool finds its DLLs by itself
export WINEPREFIX="$BUILD_DIR/wine-instalator"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export LC_ALL=pl_PL.UTF-8

cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX" "$WORK"
}
trap cleanup EXIT

# --- the installer --------------------------------------------------------------------------------
t0=$SECONDS
rm -f "$INSTALLER"
(cd "$BUILD_DIR" && cpack -G NSIS) >"$WORK/cpack.log" 2>&1 || { show "$WORK/cpack.log"; fail "cpack -G NSIS"; }
[ -s "$INSTALLER" ] || { show "$WORK/cpack.log"; fail "cpack made no $INSTALLER"; }
STAGED="$BUILD_DIR/_CPack_Packages/win64/NSIS/zapasnik-$VERSION-setup"
[ -f "$STAGED/zapasnik.exe" ] || fail "the installer's tree $STAGED has no zapasnik.exe"
say "installer $(basename "$INSTALLER") ($(($(stat -c %s "$INSTALLER") / 1024)) KiB) made in $((SECONDS - t0)) s"

t0=$SECONDS
rm -rf "$WINEPREFIX"
wineserver -k >/dev/null 2>&1 || true
wineboot -i </dev/null >/dev/null 2>&1 || fail "wineboot could not make the prefix $WINEPREFIX"
timeout 300 wineserver -w || fail "the new Wine prefix did not settle"
say "Wine prefix made in $((SECONDS - t0)) s"

DRIVE_C="$WINEPREFIX/drive_c"
PROGRAM_DIR="$DRIVE_C/Program Files/Zapasnik"
PROGRAM_DIR_WIN='C:\Program Files\Zapasnik'
UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zapasnik'
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# The Start-menu shortcuts of the tool, wherever the installer put them (all users' or the user's).
shortcuts() {
  find "$DRIVE_C" -path '*/Start Menu/Programs/*' -iname '*.lnk' -ipath '*zapasnik*' 2>/dev/null | sort
}

# --- silent install -------------------------------------------------------------------------------
t0=$SECONDS
set +e
wine "Z:$INSTALLER" /S </dev/null >"$WORK/install.log" 2>&1
code=$?
set -e
timeout 120 wineserver -w || true
[ "$code" -eq 0 ] || { show "$WORK/install.log"; fail "the silent install ended with exit code $code"; }
[ -d "$PROGRAM_DIR" ] || fail "nothing installed in $PROGRAM_DIR_WIN"
say "silent install in $((SECONDS - t0)) s"

# Every file of the installer's tree is installed as it is, and the tool's folder of the build (its
# executable, DLLs, plugins, help pages, gbak) is all there.
(cd "$STAGED" && find . -type f | sort) >"$WORK/staged.txt"
while IFS= read -r file; do
  [ -f "$PROGRAM_DIR/$file" ] || fail "not installed: $file"
  cmp -s "$STAGED/$file" "$PROGRAM_DIR/$file" || fail "installed differently from the installer's tree: $file"
done <"$WORK/staged.txt"
(cd "$BUILD_DIR/Zapasnik" && find . -type f \( -iname '*.exe' -o -iname '*.dll' -o -path './pomoc/*' \) | sort) \
  >"$WORK/tool.txt"
while IFS= read -r file; do
  [ -f "$PROGRAM_DIR/$file" ] || fail "the tool's folder has $file, the installation has not"
done <"$WORK/tool.txt"
for file in zapasnik.exe zapasnik.com Qt6Core.dll platforms/qwindows.dll translations/qtbase_pl.qm gbak/gbak.exe \
  pomoc/index.html Uninstall.exe; do
  [ -f "$PROGRAM_DIR/$file" ] || fail "not installed: $file"
done
(cd "$PROGRAM_DIR" && find . -type f | sort) >"$WORK/installed.txt"
say "installed $(wc -l <"$WORK/installed.txt") files, the same as the tool's folder $BUILD_DIR/Zapasnik"

shortcuts >"$WORK/shortcuts.txt"
grep -q '/Zapasnik\.lnk$' "$WORK/shortcuts.txt" || fail "no Start-menu shortcut Zapasnik.lnk"
wine reg query "$UNINSTALL_KEY" >"$WORK/uninstall-key.txt" 2>&1 || { show "$WORK/uninstall-key.txt"; fail "no uninstall entry $UNINSTALL_KEY"; }
grep -qiF "$PROGRAM_DIR_WIN\\Uninstall.exe" "$WORK/uninstall-key.txt" ||
  { show "$WORK/uninstall-key.txt"; fail "the uninstall entry does not name $PROGRAM_DIR_WIN\\Uninstall.exe"; }
grep -q 'DisplayName.*Zapasnik' "$WORK/uninstall-key.txt" ||
  { show "$WORK/uninstall-key.txt"; fail "the uninstall entry has no DisplayName"; }
say "Start-menu shortcut $(sed "s|^$DRIVE_C/||" "$WORK/shortcuts.txt" | grep '/Zapasnik\.lnk$') and the uninstall entry are there"

# --- the installed tool: --help -------------------------------------------------------------------
t0=$SECONDS
set +e
wine "$PROGRAM_DIR_WIN\\zapasnik.exe" --help </dev/null >"$WORK/help.txt" 2>"$WORK/help-err.txt"
code=$?
set -e
[ "$code" -eq 0 ] || { show "$WORK/help.txt"; show "$WORK/help-err.txt"; fail "zapasnik.exe --help ended with exit code $code"; }
# The text in UTF-8, whatever the console's code page.
iconv -f UTF-8 -t UTF-8 "$WORK/help.txt" >/dev/null 2>&1 || iconv -f CP1250 -t UTF-8 "$WORK/help.txt" >"$WORK/help-utf8.txt"
[ -f "$WORK/help-utf8.txt" ] || cp "$WORK/help.txt" "$WORK/help-utf8.txt"
tr -d '\r' <"$WORK/help-utf8.txt" >"$WORK/help-lf.txt"
grep -q -- '--archiwizuj' "$WORK/help-lf.txt" || { show "$WORK/help.txt"; fail "--help does not describe --archiwizuj"; }
grep -q 'Plik ustawień' "$WORK/help-lf.txt" || { show "$WORK/help-lf.txt"; fail "--help names no settings file"; }
# Wine's root may write into Program Files, so the settings lie beside the installed tool.
grep -qiF "$PROGRAM_DIR_WIN\\konfig.ini" "$WORK/help-lf.txt" ||
  { show "$WORK/help-lf.txt"; fail "--help does not name $PROGRAM_DIR_WIN\\konfig.ini"; }
say "installed zapasnik.exe --help: exit code 0, $(wc -l <"$WORK/help-lf.txt") lines ($((SECONDS - t0)) s)"

# The console launcher: the same help, on the console it was started from.
t0=$SECONDS
set +e
wine "$PROGRAM_DIR_WIN\\zapasnik.com" --help </dev/null >"$WORK/help-com.txt" 2>"$WORK/help-com-err.txt"
code=$?
set -e
[ "$code" -eq 0 ] || { show "$WORK/help-com.txt"; show "$WORK/help-com-err.txt"; fail "zapasnik.com --help ended with exit code $code"; }
iconv -f UTF-8 -t UTF-8 "$WORK/help-com.txt" >"$WORK/help-com-utf8.txt" 2>/dev/null ||
  iconv -f CP852 -t UTF-8 "$WORK/help-com.txt" >"$WORK/help-com-utf8.txt"
tr -d '\r' <"$WORK/help-com-utf8.txt" >"$WORK/help-com-lf.txt"
grep -q -- '--archiwizuj' "$WORK/help-com-lf.txt" || { show "$WORK/help-com.txt"; fail "zapasnik.com --help does not describe --archiwizuj"; }
grep -qiF "$PROGRAM_DIR_WIN\\konfig.ini" "$WORK/help-com-lf.txt" ||
  { show "$WORK/help-com-lf.txt"; fail "zapasnik.com --help does not name $PROGRAM_DIR_WIN\\konfig.ini"; }
say "installed zapasnik.com --help: exit code 0, $(wc -l <"$WORK/help-com-lf.txt") lines ($((SECONDS - t0)) s)"

# --- a real job with the installed tool -----------------------------------------------------------
t0=$SECONDS
OFFICE="$WORK/biuro"
SERVED="$OFFICE/Lipa Kadry"
ARCHIVE="$OFFICE/archiwum"
mkdir -p "$SERVED/raporty" "$SERVED/bazy" "$ARCHIVE"
chmod 0755 "$OFFICE" "$SERVED"
chmod 0777 "$SERVED/bazy" # the server runs as the firebird user
# The database's folder as a Windows program names it; gbak.exe hands the server its Unix path.
win_path() { printf 'Z:%s' "${1//\//\\}"; }
printf '[PROGRAM]\r\nNAZWA=Lipa\r\n[LOKALIZACJA]\r\nSERWER=localhost\r\nKATALOGBAZY=%s\r\nBAZA=lipa.fdb\r\n' \
  "$(win_path "$SERVED/bazy")" >"$SERVED/konfig.ini"
printf 'Raport roczny, zażółć gęślą jaźń\r\n' >"$SERVED/raporty/roczny.txt"
printf 'program Lipa\n' >"$SERVED/program.exe"
printf "CREATE DATABASE 'localhost:%s' USER 'SYSDBA' PASSWORD '%s' DEFAULT CHARACTER SET UTF8;\n%s\nCOMMIT;\n" \
  "$SERVED/bazy/lipa.fdb" "$PASSWORD" \
  "CREATE TABLE PRACOWNICY (ID INTEGER NOT NULL PRIMARY KEY, NAZWISKO VARCHAR(60));
   INSERT INTO PRACOWNICY VALUES (1, 'Zięba Łucja');" | isql-fb -q -ch UTF8 >"$WORK/isql.log" 2>&1 ||
  { show "$WORK/isql.log"; fail "cannot create the database on the local Firebird server (scripts/firebird-server.sh start)"; }
[ -f "$SERVED/bazy/lipa.fdb" ] || { show "$WORK/isql.log"; fail "the Firebird server made no database"; }

# The tool's settings, in code page 1250 with CR LF as the tool keeps them, listing the served program.
{
  printf '[Opcje]\r\nBaza=T\r\nRaporty=T\r\nPliki=T\r\n'
  printf '[Lokalizacja]\r\nSYSDBA=\r\nArchiwum=%s\r\nCzy_Usuwac=N\r\nIle_Dni_Usuwac=30\r\n' "$(win_path "$ARCHIVE")"
  printf '[Parametry]\r\nAutomat=N\r\n'
  printf '[LISTA]\r\nPROGRAM0=%s\r\n' "$(win_path "$SERVED/konfig.ini")"
} | iconv -f UTF-8 -t CP1250 >"$PROGRAM_DIR/konfig.ini"

set +e
wine "$PROGRAM_DIR_WIN\\zapasnik.exe" --archiwizuj </dev/null >"$WORK/job.txt" 2>"$WORK/job-err.txt"
code=$?
set -e
# There is no Firebird client for Windows (fbclient.dll) here: the check before the job says on
# standard error that the client library cannot be loaded, the job goes on, makes the copy with gbak
# and ends by its own steps, which all succeed here: exit code 0.
job_evidence() { show "$WORK/job.txt"; show "$WORK/job-err.txt"; find "$ARCHIVE" >&2; }
[ "$code" -eq 0 ] || { job_evidence; fail "zapasnik.exe --archiwizuj ended with exit code $code"; }
cat "$WORK/job.txt" "$WORK/job-err.txt" | tr -d '\r' >"$WORK/job-console.txt"
grep -q 'Nie można załadować biblioteki klienta Firebird' "$WORK/job-console.txt" ||
  { show "$WORK/job-err.txt"; fail "the job does not say that the Firebird client library is missing"; }
gdk=$(find "$ARCHIVE" -mindepth 3 -maxdepth 3 -type f -iname '*.GDK' | head -1)
[ -n "$gdk" ] && [ -s "$gdk" ] || { job_evidence; fail "the job made no copy folder with a .GDK"; }
COPY_DIR=$(dirname "$gdk")
for file in log_archiwum.txt raporty.zip pliki_programu.zip; do
  [ -s "$COPY_DIR/$file" ] || { job_evidence; fail "the copy folder $COPY_DIR has no $file"; }
done
# The log in code page 1250, as the tool writes it on Windows, and whole.
iconv -f CP1250 -t UTF-8 "$COPY_DIR/log_archiwum.txt" | tr -d '\r' >"$WORK/log.txt" ||
  { show "$COPY_DIR/log_archiwum.txt"; fail "log_archiwum.txt is not in code page 1250"; }
grep -q '^Przetwarzam bazę danych: localhost:' "$WORK/log.txt" || { show "$WORK/log.txt"; fail "the job's log names no database"; }
grep -q 'Zakończono zadanie archiwizacji danych' "$WORK/log.txt" || { show "$WORK/log.txt"; fail "the job's log has no end"; }
# No other failure: the job's record has its three steps done and the result OK.
record=$(tail -n 1 "$ARCHIVE/historia.csv" | tr -d '\r')
case "$record" in
  *";LI;Lipa;wykonano;wykonano;wykonano;"*";OK") ;;
  *) show "$ARCHIVE/historia.csv"; fail "the job's record is not that of a job whose steps all succeeded: $record" ;;
esac
# The copy restores with the host's gbak into a new database on the local server, with its data.
RESTORED_DIR="$WORK/odtworzona"
mkdir -p "$RESTORED_DIR" && chmod 777 "$RESTORED_DIR"
ISC_USER=SYSDBA ISC_PASSWORD="$PASSWORD" gbak -c "$gdk" "localhost:$RESTORED_DIR/lipa.fdb" >"$WORK/restore.txt" 2>&1 ||
  { show "$WORK/restore.txt"; fail "the copy's backup does not restore"; }
echo "SELECT NAZWISKO FROM PRACOWNICY WHERE ID = 1;" |
  isql-fb -q -ch UTF8 -user SYSDBA -password "$PASSWORD" "localhost:$RESTORED_DIR/lipa.fdb" >"$WORK/select.txt" 2>&1 ||
  { show "$WORK/select.txt"; fail "the restored database cannot be read"; }
grep -q 'Zięba Łucja' "$WORK/select.txt" || { show "$WORK/select.txt"; fail "the restored database lacks its data"; }
say "installed zapasnik.exe --archiwizuj: exit code 0, the missing client library said, copy folder $(basename "$COPY_DIR") with $(basename "$gdk") ($(stat -c %s "$gdk") bytes), restored with its data ($((SECONDS - t0)) s)"

# The user's own files, which the uninstall must leave as they are.
(cd "$ARCHIVE" && find . -type f -exec md5sum {} + | sort) >"$WORK/copies.md5"
md5sum <"$PROGRAM_DIR/konfig.ini" >"$WORK/konfig.md5"

# --- silent uninstall -----------------------------------------------------------------------------
# A "start with the system" entry that names the installed tool goes with it.
wine reg add "$RUN_KEY" /v Zapasnik /t REG_SZ /d "\"$PROGRAM_DIR_WIN\\zapasnik.exe\"" /f >/dev/null 2>&1 ||
  fail "cannot write the Run value"
t0=$SECONDS
set +e
wine "$PROGRAM_DIR_WIN\\Uninstall.exe" /S </dev/null >"$WORK/uninstall.log" 2>&1
code=$?
set -e
# The uninstaller runs on from a copy of itself in the temporary folder: wait for every process.
timeout 300 wineserver -w || fail "the uninstaller did not end"
[ "$code" -eq 0 ] || { show "$WORK/uninstall.log"; fail "the silent uninstall ended with exit code $code"; }
say "silent uninstall in $((SECONDS - t0)) s"

while IFS= read -r file; do
  [ ! -e "$PROGRAM_DIR/$file" ] || fail "the uninstall left the installed $file"
done <"$WORK/installed.txt"
for file in zapasnik.exe zapasnik.com translations/qtbase_pl.qm; do
  [ ! -e "$PROGRAM_DIR/$file" ] || fail "the uninstall left $file"
done
left=$( (cd "$PROGRAM_DIR" 2>/dev/null && find . -mindepth 1 ! -name konfig.ini) || true)
[ -z "$left" ] || fail "the uninstall left in $PROGRAM_DIR_WIN: $left"
[ -z "$(shortcuts)" ] || fail "the uninstall left Start-menu shortcuts: $(shortcuts)"
find "$DRIVE_C" -path '*/Start Menu/Programs/*' -iname 'zapasnik' | grep -q . && fail "the uninstall left the Start-menu folder"
if wine reg query "$UNINSTALL_KEY" >/dev/null 2>&1; then fail "the uninstall left the registry key $UNINSTALL_KEY"; fi
if wine reg query 'HKLM\Software\Zapasnik' >/dev/null 2>&1; then fail "the uninstall left the registry key HKLM\\Software\\Zapasnik"; fi
if wine reg query "$RUN_KEY" /v Zapasnik >/dev/null 2>&1; then fail "the uninstall left the Run value of the removed tool"; fi

# The settings and the copies stay, unchanged.
[ -f "$PROGRAM_DIR/konfig.ini" ] || fail "the uninstall removed the user's konfig.ini"
md5sum <"$PROGRAM_DIR/konfig.ini" | cmp -s - "$WORK/konfig.md5" || fail "the uninstall changed the user's konfig.ini"
(cd "$ARCHIVE" && find . -type f -exec md5sum {} + | sort) | cmp -s - "$WORK/copies.md5" ||
  fail "the uninstall changed the copies in $ARCHIVE"
say "the uninstall removed every installed file, the shortcuts and the registry entries; konfig.ini and the copies stay"

say "passed in $((SECONDS - T_START)) s"
