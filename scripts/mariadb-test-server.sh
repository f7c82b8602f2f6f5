#!/usr/bin/env bash
# A private MariaDB server for the database tests, on loopback, in a fresh
# temporary folder; nothing outside that folder changes.
#
#   eval "$(bash scripts/mariadb-test-server.sh start)"   # prints export lines
#   bash scripts/mariadb-test-server.sh stop "$ZELK_DB_DIR"
#
# `start` prints on stdout the variables the tests read (ODBCINI,
# MYSQL_TCP_PORT, ZELK_DB_*) as export lines, and its progress on stderr.
# The passwords below are for this throwaway server only.
set -euo pipefail

test_password='lv-test-only-7Hq2'
semi_password='lv;semi}test=only'

say() { echo "mariadb-test-server: $*" >&2; }

# The server binaries live in /usr/sbin, which is not on every user's PATH.
find_tool() {
  command -v "$1" 2>/dev/null || { [ -x "/usr/sbin/$1" ] && echo "/usr/sbin/$1"; } || {
    say "$1 not found (install the packages with scripts/deps.sh)"
    exit 1
  }
}

stop_server() {
  local dir=$1
  [ -n "$dir" ] && [ -d "$dir" ] || return 0
  if [ -f "$dir/mysqld.pid" ]; then
    local pid
    pid=$(cat "$dir/mysqld.pid" 2>/dev/null || true)
    if [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; then
      for _ in $(seq 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -KILL "$pid" 2>/dev/null || true
    fi
  fi
  rm -rf "$dir"
}

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Starts mariadbd on $port; 0 when it answers, 1 when it failed, 2 when the
# port was taken meanwhile (the caller tries another).
run_server() {
  local mariadbd admin user pid
  mariadbd=$(find_tool mariadbd)
  admin=$(find_tool mariadb-admin)
  user=$(id -un)
  : >"$dir/server.log"
  "$mariadbd" --no-defaults --datadir="$dir/data" --socket="$dir/mysqld.sock" --port="$port" \
    --bind-address=127.0.0.1 --user="$user" --pid-file="$dir/mysqld.pid" \
    --log-error="$dir/server.log" \
    --sql-mode=STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION \
    </dev/null >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    if "$admin" --no-defaults --socket="$dir/mysqld.sock" -uroot ping >/dev/null 2>&1; then
      echo "$pid" >"$dir/mysqld.pid"
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      grep -q -i 'address already in use\|bind on tcp/ip port' "$dir/server.log" && return 2
      return 1
    fi
    sleep 0.1
  done
  echo "$pid" >"$dir/mysqld.pid"
  return 1
}

start() {
  local base=${TMPDIR:-/tmp}
  # A socket path may not pass 107 bytes: keep the folder short.
  [ ${#base} -le 60 ] && [ -d "$base" ] && [ -w "$base" ] || base=/tmp
  dir=$(mktemp -d "$base/zdb.XXXXXX")
  trap 'stop_server "$dir"' ERR

  if ! odbcinst -q -d -n "MariaDB Unicode" >/dev/null 2>&1; then
    say 'the ODBC driver "MariaDB Unicode" is not registered (package odbc-mariadb)'
    stop_server "$dir"
    exit 1
  fi

  "$(find_tool mariadb-install-db)" --no-defaults --datadir="$dir/data" --user="$(id -un)" \
    --auth-root-authentication-method=normal >"$dir/install.log" 2>&1 || {
    say "mariadb-install-db failed:"; cat "$dir/install.log" >&2; stop_server "$dir"; exit 1; }

  local tries=0 rc
  while :; do
    port=$(free_port)
    rc=0
    run_server || rc=$?
    [ "$rc" -eq 0 ] && break
    tries=$((tries + 1))
    if [ "$rc" -ne 2 ] || [ "$tries" -ge 3 ]; then
      say "the server did not start; its log:"
      cat "$dir/server.log" >&2
      stop_server "$dir"
      exit 1
    fi
    say "port $port was taken, trying another"
  done

  "$(find_tool mariadb)" --no-defaults --socket="$dir/mysqld.sock" -uroot <<SQL
CREATE DATABASE lvtest;
CREATE USER 'lv'@'localhost' IDENTIFIED BY '$test_password';
CREATE USER 'lv'@'127.0.0.1' IDENTIFIED BY '$test_password';
GRANT CREATE, DROP, SELECT, INSERT, UPDATE, DELETE ON lvtest.* TO 'lv'@'localhost', 'lv'@'127.0.0.1';
CREATE USER 'lvsemi'@'localhost' IDENTIFIED BY '$semi_password';
CREATE USER 'lvsemi'@'127.0.0.1' IDENTIFIED BY '$semi_password';
GRANT SELECT ON lvtest.* TO 'lvsemi'@'localhost', 'lvsemi'@'127.0.0.1';
SQL

  local name server
  : >"$dir/odbc.ini"
  for name in lvtest:127.0.0.1 lvdown:127.0.0.2 lvstall:127.0.0.3 lvfreeze:127.0.0.4; do
    server=${name#*:}
    printf '[%s]\nDriver=MariaDB Unicode\nServer=%s\nPort=%s\nDatabase=lvtest\n\n' \
      "${name%%:*}" "$server" "$port" >>"$dir/odbc.ini"
  done

  say "server on 127.0.0.1:$port, folder $dir"
  cat <<ENV
export ZELK_DB_DIR='$dir'
export ODBCINI='$dir/odbc.ini'
export MYSQL_TCP_PORT='$port'
export ZELK_DB_PORT='$port'
export ZELK_DB_NAME='lvtest'
export ZELK_DB_USER='lv'
export ZELK_DB_PASSWORD='$test_password'
export ZELK_DB_USER2='lvsemi'
export ZELK_DB_PASSWORD2='$semi_password'
export ZELK_DB_DSN='lvtest'
export ZELK_DB_REQUIRED=1
ENV
}

case "${1:-}" in
  start) start ;;
  stop) stop_server "${2:-${ZELK_DB_DIR:-}}" ;;
  *) echo "usage: $0 start | stop [<folder>]" >&2; exit 2 ;;
esac
