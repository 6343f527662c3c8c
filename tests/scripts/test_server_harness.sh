#!/usr/bin/env bash
# The tests' own server (scripts/lib/test_server.bash): it starts on a free
# port, another when its first is taken, takes the role tolvera over TCP
# only with the password in a file of mode 0600, and is gone with its folder
# once stopped, on Ctrl+C and on TERM too.
set -euo pipefail
repo="$1"
work="$(mktemp -d "${TMPDIR:-/tmp}/tolvera-harness.XXXXXX")"
holder=""
trap 'if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi; rm -rf "$work"' EXIT
. "$repo/scripts/lib/test_server.bash"
fail() { echo "FAILED: $*"; test_server_stop >/dev/null; exit 1; }
psql_() { "$test_server_bin/psql" -X -tA -v ON_ERROR_STOP=1 "$@" </dev/null; }

# A port bound but not listening answers no connection, yet the server
# can't bind it: the start must move on to another.
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1], flush=True)
time.sleep(600)' >"$work/busy" &
holder=$!
for _ in $(seq 50); do [ -s "$work/busy" ] && break; sleep 0.1; done
busy="$(cat "$work/busy")"
[ -n "$busy" ] || fail "no port to hold"

test_server_ports="$busy" test_server_start harness "$work/server.log" >"$work/out" || { cat "$work/out"; fail "the server did not start"; }
cat "$work/out"
grep -q "port $busy was taken" "$work/out" || fail "the start did not say it found port $busy taken"
dir="$test_server_dir"
case "$TOLVERA_TEST_SERVER" in
  *password*) fail "a password in the connection string: $TOLVERA_TEST_SERVER" ;;
  *"port=$busy "*) fail "the server claims the held port $busy" ;;
esac
[ "$(stat -c %a "$PGPASSFILE")" = 600 ] || fail "the password file has mode $(stat -c %a "$PGPASSFILE")"
[ "$(stat -c %u "$PGPASSFILE")" = "$(id -u)" ] || fail "the password file is not the caller's"
[ "$(psql_ "$TOLVERA_TEST_SERVER" -c 'SELECT current_user')" = tolvera ] || fail "the role tolvera can't connect"
: >"$work/empty-pgpass"
if PGPASSFILE="$work/empty-pgpass" psql_ "$TOLVERA_TEST_SERVER" -c 'SELECT 1' >/dev/null 2>&1; then
  fail "the server let tolvera in without a password"
fi
port="$(echo "$TOLVERA_TEST_SERVER" | sed 's/.*port=\([0-9]*\).*/\1/')"
if psql_ "host=127.0.0.1 port=$port dbname=postgres user=postgres" -c 'SELECT 1' >/dev/null 2>&1; then
  fail "the superuser came in over TCP"
fi
test_server_stop >/dev/null
[ ! -e "$dir" ] || fail "its folder $dir is still there after the stop"
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then fail "port $port still answers after the stop"; fi
test_server_stop >/dev/null # twice is harmless
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""

# Ended from outside: the script that started it stops it on its way out.
set -m # background jobs of their own, which take Ctrl+C (INT)
for signal in INT TERM; do
  bash -c '. "$1/scripts/lib/test_server.bash"; test_server_stop_on_exit
    test_server_start harness "$2/server.log" >/dev/null || exit 1
    echo "$test_server_dir" >"$2/dir"; sleep 600 >/dev/null 2>&1 & wait $!' _ "$repo" "$work" &
  runner=$!
  for _ in $(seq 300); do [ -s "$work/dir" ] && break; sleep 0.1; done
  dir="$(cat "$work/dir" 2>/dev/null)"
  [ -n "$dir" ] || fail "the server for the $signal case did not start: $(tail -n 20 "$work/server.log")"
  [ -f "$dir/data/postmaster.pid" ] || fail "no server running in $dir"
  kill "-$signal" "$runner"
  wait "$runner" 2>/dev/null || true
  kill -- "-$runner" 2>/dev/null || true # its sleep
  [ ! -e "$dir" ] || fail "its folder $dir is still there after $signal"
  rm -f "$work/dir"
done
echo "the test server started, refused what it should and went away each time"
