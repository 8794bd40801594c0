#!/usr/bin/env bash
# Builds the tool and runs its main job for real: installs the packages, starts the local Firebird
# server, creates (once) a demo office of two served programs with real databases under build/demo,
# lists them in the tool's konfig.ini and runs `zapasnik --archiwizuj`. Every run makes a new stamp folder.
# With --okno it then opens the tool's window on the same demo office (when there is a display), as its
# users see it.
set -euo pipefail

OKNO=0
for argument in "$@"; do
  case "$argument" in
    --okno) OKNO=1 ;;
    *) echo "usage: bash scripts/demo.sh [--okno]" >&2; exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD_DIR="${ZAPASNIK_BUILD_DIR:-build}"
DEMO="$ROOT/$BUILD_DIR/demo"
TOOL="$ROOT/$BUILD_DIR/Zapasnik"
PASSWORD=budzikowy

bash scripts/setup.sh
bash scripts/firebird-server.sh start

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" --target zapasnik

make_program() { # folder, NAZWA, database file, SQL
  local folder="$1" name="$2" db="$3" sql="$4"
  mkdir -p "$folder/raporty/2024" "$folder/bazy"
  # The server runs as the firebird user: it must be able to write the database's folder.
  chmod 0777 "$folder/bazy"
  printf '[PROGRAM]\r\nNAZWA=%s\r\n[LOKALIZACJA]\r\nSERWER=localhost\r\nKATALOGBAZY=%s\r\nBAZA=%s\r\n' \
    "$name" "$folder/bazy" "$db" > "$folder/konfig.ini"
  printf 'Zestawienie miesięczne – marzec\r\n' > "$folder/raporty/2024/marzec.txt"
  printf 'Raport roczny, zażółć gęślą jaźń\r\n' > "$folder/raporty/roczny.txt"
  printf 'program %s\n' "$name" > "$folder/program.exe"
  printf '[Ustawienia]\r\nJezyk=pl\r\n' > "$folder/ustawienia.ini"
  if [ ! -f "$folder/bazy/$db" ]; then
    printf "CREATE DATABASE 'localhost:%s' USER 'SYSDBA' PASSWORD '%s' DEFAULT CHARACTER SET UTF8;\n%s\nCOMMIT;\n" \
      "$folder/bazy/$db" "$PASSWORD" "$sql" | isql-fb -q -ch UTF8
  fi
}

if [ ! -f "$DEMO/.gotowe" ]; then
  echo "demo: creating the demo office in $DEMO"
  rm -rf "$DEMO"
  mkdir -p "$DEMO"
  chmod 0755 "$DEMO"
  make_program "$DEMO/Lipa Kadry" "Lipa" "lipa.fdb" \
    "CREATE TABLE PRACOWNICY (ID INTEGER NOT NULL PRIMARY KEY, NAZWISKO VARCHAR(60));
     INSERT INTO PRACOWNICY VALUES (1, 'Zięba Łucja'); INSERT INTO PRACOWNICY VALUES (2, 'Gąsior Żaneta');
     INSERT INTO PRACOWNICY VALUES (3, 'Śliwiński Mirosław');"
  mkdir -p "$DEMO/Lipa Kadry/Platnik" "$DEMO/Lipa Kadry/XML"
  printf 'deklaracja\r\n' > "$DEMO/Lipa Kadry/Platnik/zus.kdu"
  printf '<dokument/>\n' > "$DEMO/Lipa Kadry/XML/eksport.xml"
  make_program "$DEMO/Klon Magazyn" "Klon" "klon.fdb" \
    "CREATE TABLE TOWARY (ID INTEGER NOT NULL PRIMARY KEY, NAZWA VARCHAR(60), ILOSC INTEGER);
     INSERT INTO TOWARY VALUES (1, 'Śruba M6', 120); INSERT INTO TOWARY VALUES (2, 'Łożysko kulkowe', 15);"
  mkdir -p "$DEMO/archiwum"
  touch "$DEMO/.gotowe"
fi

# The tool's own settings, listing the two programs, with the archive folder beside them.
cat > "$TOOL/konfig.ini" <<INI
[Opcje]
Baza=T
Raporty=T
Pliki=T
[Lokalizacja]
SYSDBA=
Archiwum=$DEMO/archiwum
Czy_Usuwac=T
Ile_Dni_Usuwac=30
[Parametry]
Automat=N
[LISTA]
PROGRAM0=$DEMO/Lipa Kadry/konfig.ini
PROGRAM1=$DEMO/Klon Magazyn/konfig.ini
INI

set +e
"$TOOL/zapasnik" --archiwizuj
kod=$?
set -e
echo
echo "demo: zapasnik --archiwizuj ended with exit code $kod"
echo "demo: copy folders in $DEMO/archiwum:"
find "$DEMO/archiwum" -mindepth 1 -maxdepth 3 | sort | sed "s|^$DEMO/archiwum/|  |"

if [ "$OKNO" -eq 1 ]; then
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    # The window reads the same konfig.ini; it runs on after this script, in its own session, until it
    # is closed (its tray menu's "Zamknij program" or the title bar's close).
    echo "demo: opening the window of $TOOL/zapasnik"
    setsid "$TOOL/zapasnik" </dev/null >/dev/null 2>&1 &
  else
    echo "demo: no display (DISPLAY and WAYLAND_DISPLAY are empty): the window is not opened" >&2
  fi
fi
exit $kod
