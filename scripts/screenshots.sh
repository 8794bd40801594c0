#!/usr/bin/env bash
# Pictures of the tool's windows for the documentation: docs/glowne_archiwizacja.png,
# docs/glowne_przywracanie.png, docs/glowne_logi.png, docs/glowne_postep.png (a job under way, its
# progress in the status bar), docs/glowne_stan.png (the status bar after the job),
# docs/o_programie.png, docs/szczegoly.png and docs/menu_traya.png.
#
# Usage: scripts/screenshots.sh <build dir> [output folder, default docs/]
#
# Builds nothing: the zapasnik target of the build dir must be built. Given the Windows build's folder
# (build-win, made by scripts/test-windows.sh), the pictures show the Windows look: zapasnik.exe runs
# under Wine in that folder's prefix (its Wine processes are ended first), and they go into docs/windows/
# unless an output folder is given. The tool runs from a copy in a
# temporary tool folder (so no settings are written into the build), with one served program listed
# whose database is made on the local Firebird server when that server answers, and saves grabs of
# its windows (ZAPASNIK_ZRZUTY) on an Xvfb display; without Xvfb (and no way to install it) it runs on
# Qt's offscreen platform, which draws the same pictures.
set -euo pipefail

ZRODLA=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:?usage: $0 <build dir> [output folder]}
BUILD=$(cd "$BUILD" && pwd)
PROGRAM=$BUILD/Zapasnik/zapasnik
WINDOWS=0
if [[ ! -x $PROGRAM && -f $BUILD/Zapasnik/zapasnik.exe ]]; then
    WINDOWS=1
    PROGRAM=$BUILD/Zapasnik/zapasnik.exe
fi
if ((WINDOWS)); then
    WYJSCIE=${2:-$ZRODLA/docs/windows}
else
    WYJSCIE=${2:-$ZRODLA/docs}
fi
mkdir -p "$WYJSCIE"
WYJSCIE=$(cd "$WYJSCIE" && pwd)

if [[ ! -f $PROGRAM ]]; then
    echo "no $PROGRAM: build the zapasnik target first" >&2
    exit 1
fi

TYMCZASOWY=$(mktemp -d)
trap 'rm -rf "$TYMCZASOWY"' EXIT
chmod 755 "$TYMCZASOWY"

# The tool folder: the executable and its gbak subfolder (for Windows the whole folder: its DLLs,
# plugins and translations).
NARZEDZIA=$TYMCZASOWY/Zapasnik
mkdir -p "$NARZEDZIA"
if ((WINDOWS)); then
    cp -a "$BUILD/Zapasnik/." "$NARZEDZIA/"
else
    cp "$PROGRAM" "$NARZEDZIA/"
    if [[ -e $BUILD/Zapasnik/gbak ]]; then
        cp -a "$BUILD/Zapasnik/gbak" "$NARZEDZIA/"
        # gbak grows its file for a few seconds before the real one runs, so that the picture of the
        # job under way shows the backup's bytes growing.
        mv "$NARZEDZIA/gbak/gbak" "$NARZEDZIA/gbak/gbak.prawdziwy"
        cat >"$NARZEDZIA/gbak/gbak" <<'EOF'
#!/bin/sh
for CEL; do :; done
for i in 1 2 3 4 5 6 7 8 9 10; do
    head -c 3145728 /dev/zero >>"$CEL"
    sleep 0.3
done
rm -f "$CEL"
exec "$(dirname "$0")/gbak.prawdziwy" "$@"
EOF
        chmod 700 "$NARZEDZIA/gbak/gbak"
    fi
    # The help pages, for the picture of the help window.
    if [[ -d $BUILD/Zapasnik/pomoc ]]; then
        cp -a "$BUILD/Zapasnik/pomoc" "$NARZEDZIA/"
    fi
fi
# The tool's own paths as it sees them: under Wine the Unix root is drive Z:.
sciezka() {
    if ((WINDOWS)); then printf 'Z:%s' "${1//\//\\}"; else printf '%s' "$1"; fi
}

# A served program with reports and program files.
PROGRAMY=$TYMCZASOWY/Programy
LIPA=$PROGRAMY/Lipa
mkdir -p "$LIPA/raporty" "$LIPA/Platnik"
echo "raport" >"$LIPA/raporty/marzec.txt"
echo "program" >"$LIPA/lipa.exe"

# Its database on the local server, when one answers (the folder must be the server's to write).
BAZY=$TYMCZASOWY/bazy
mkdir -p "$BAZY"
chmod 777 "$BAZY"
HASLO=budzikowy
if command -v fbsvcmgr >/dev/null &&
    fbsvcmgr localhost:service_mgr -user SYSDBA -password "$HASLO" info_server_version >/dev/null 2>&1; then
    printf "CREATE DATABASE 'localhost:%s' USER 'SYSDBA' PASSWORD '%s';\nCREATE TABLE T (A INTEGER);\nCOMMIT;\n" \
        "$BAZY/lipa.fdb" "$HASLO" | isql-fb -q >/dev/null
else
    echo "the local Firebird server does not answer: the pictures show failed connections" >&2
fi
printf '[PROGRAM]\r\nNAZWA=LIPA\r\n[LOKALIZACJA]\r\nSERWER=localhost\r\nKATALOGBAZY=%s\r\nBAZA=lipa.fdb\r\n' "$BAZY" \
    >"$LIPA/konfig.ini"

# The tool's settings: the program listed, the archive in the temporary folder, automatic archiving off.
ARCHIWUM=$TYMCZASOWY/Archiwum
mkdir -p "$ARCHIWUM"
cat >"$NARZEDZIA/konfig.ini" <<EOF
[Harmonogram]
Pn=T
Wt=T
Sr=T
Cz=T
Pt=T
So=N
Ni=N
CBKopia1=T
CBKopia2=T
CBKopia3=T
CBKopia4=N
EKopia1=07:30:00
EKopia2=10:00:00
EKopia3=13:30:00
EKopia4=15:00:00
[Opcje]
Baza=T
Raporty=T
Pliki=T
AutoStart=N
PokazujWiadomosci=T
[Lokalizacja]
SYSDBA=
Archiwum=$(sciezka "$ARCHIWUM")
Czy_Usuwac=T
Ile_Dni_Usuwac=14
Minimalizuj=N
[Parametry]
Automat=N
[LISTA]
PROGRAM0=$(sciezka "$LIPA/konfig.ini")
EOF

# A display: Xvfb, installed when missing and possible; otherwise the offscreen platform.
if ! command -v xvfb-run >/dev/null && command -v apt-get >/dev/null && [[ $(id -u) == 0 ]]; then
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y xvfb xauth >/dev/null 2>&1 ||
        echo "xvfb could not be installed: using the offscreen platform" >&2
fi

export ZAPASNIK_ZRZUTY=$(sciezka "$WYJSCIE")
export ZAPASNIK_KOMUNIKATY=stderr
export XDG_CONFIG_HOME=$TYMCZASOWY/konfiguracja
export LC_ALL=${LC_ALL:-C.UTF-8}
cd "$TYMCZASOWY"
if ((WINDOWS)); then
    # Wine as scripts/test-windows.sh runs it, with the Polish code pages; its desktop process (fonts,
    # tray) belongs to the display it starts on, so the prefix's processes end first.
    export WINEPREFIX=${WINEPREFIX:-$BUILD/wine} WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    export LC_ALL=pl_PL.UTF-8
    if [[ ! -f $WINEPREFIX/system.reg ]]; then
        echo "no Wine prefix in $WINEPREFIX: run scripts/test-windows.sh first" >&2
        exit 1
    fi
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
        'wineserver -k 2>/dev/null; wine "$1" </dev/null >/dev/null 2>&1; kod=$?; wineserver -k 2>/dev/null; exit $kod' \
        sh "$NARZEDZIA/zapasnik.exe"
elif command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$NARZEDZIA/zapasnik"
else
    QT_QPA_PLATFORM=offscreen "$NARZEDZIA/zapasnik"
fi
ls -1 "$WYJSCIE"/*.png
