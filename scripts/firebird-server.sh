#!/usr/bin/env bash
# Starts or stops a local Firebird 3 server on 127.0.0.1:3050 with the SYSDBA password "budzikowy",
# without systemd. The server runs as the firebird user; its PID is kept in a file so that
# "stop" ends exactly the process that "start" began.
#   scripts/firebird-server.sh start | stop | status
set -euo pipefail

PASSWORD="${ZAPASNIK_FB_PASSWORD:-budzikowy}"
STATE_DIR="${ZAPASNIK_FB_STATE:-/tmp/zapasnik-firebird}"
PIDFILE="$STATE_DIR/firebird.pid"
LOGFILE="$STATE_DIR/firebird.log"
SECURITY_DB=/var/lib/firebird/3.0/system/security3.fdb

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

is_running() {
  [ -f "$PIDFILE" ] && kill -0 "$(cat "$PIDFILE")" 2>/dev/null
}

port_answers() {
  (exec 3<>/dev/tcp/127.0.0.1/3050) 2>/dev/null
}

password_works() {
  fbsvcmgr localhost:service_mgr -user SYSDBA -password "$PASSWORD" info_server_version >/dev/null 2>&1
}

prepare_runtime() {
  $SUDO install -d -o firebird -g firebird -m 0770 /tmp/firebird /var/log/firebird
  $SUDO chown -R firebird:firebird /var/lib/firebird/3.0
  $SUDO install -d -m 0777 "$STATE_DIR"
}

set_password_offline() {
  # The server keeps security3.fdb locked while it runs, so this is done with it stopped.
  echo "create or alter user SYSDBA password '$PASSWORD' using plugin Srp; commit;" |
    $SUDO isql-fb -q -user SYSDBA "$SECURITY_DB" >/dev/null
  prepare_runtime
}

start_server() {
  $SUDO start-stop-daemon --start --background --make-pidfile --pidfile "$PIDFILE" \
    --chuid firebird:firebird --output "$LOGFILE" --exec /usr/sbin/firebird
  for _ in $(seq 1 100); do
    port_answers && return 0
    sleep 0.1
  done
  echo "firebird-server: the server did not answer on 127.0.0.1:3050; see $LOGFILE" >&2
  return 1
}

stop_server() {
  if is_running; then
    local pid; pid=$(cat "$PIDFILE")
    $SUDO kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 1 50); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && $SUDO kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -f "$PIDFILE"
}

case "${1:-}" in
  start)
    prepare_runtime
    if is_running && password_works; then
      echo "firebird-server: already running (pid $(cat "$PIDFILE"))"
      exit 0
    fi
    if port_answers && ! is_running; then
      echo "firebird-server: port 3050 is taken by a server this script did not start" >&2
      password_works && { echo "firebird-server: it accepts the password; using it"; exit 0; }
      exit 1
    fi
    stop_server
    set_password_offline
    start_server
    password_works || { echo "firebird-server: the server does not accept the SYSDBA password" >&2; exit 1; }
    echo "firebird-server: running (pid $(cat "$PIDFILE")) on 127.0.0.1:3050"
    ;;
  stop)
    stop_server
    echo "firebird-server: stopped"
    ;;
  status)
    if is_running; then echo "running (pid $(cat "$PIDFILE"))"; else echo "stopped"; exit 1; fi
    ;;
  *)
    echo "usage: $0 start|stop|status" >&2
    exit 2
    ;;
esac
