# Sourced by the scripts that run the tests on a server: a PostgreSQL
# server of the tests' own, in a temporary folder, removed at the end.
#
#   test_server_start PREFIX LOG   # starts it; exports TOLVERA_TEST_SERVER and PGPASSFILE
#   test_server_stop               # stops it and removes its folder (any time, more than once)
#   test_server_stop_on_exit       # test_server_stop on exit, on Ctrl+C and on TERM
#
# It listens on 127.0.0.1 alone, on a free port, with its unix socket in its
# folder. Over TCP it takes only a password (scram-sha-256), generated for
# the run and kept in a password file of mode 0600 (PGPASSFILE), never on a
# command line. The role `tolvera` owns the database `tolvera`; the
# connection string names both and holds no password. Run as root, the
# server runs as the system user `postgres` (initdb refuses root).
# Each step says one line; its output goes to LOG, shown when it fails.

. "$(dirname "${BASH_SOURCE[0]}")/quiet.bash"

test_server_dir=""
test_server_prefix="test"
test_server_bin=""
test_server_as=()

# The server's programs: TOLVERA_PG_BIN, else the newest of Debian's.
test_server_find_bin() {
  if [ -n "${TOLVERA_PG_BIN:-}" ]; then
    test_server_bin="$TOLVERA_PG_BIN"
  else
    test_server_bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
  fi
  if [ -z "$test_server_bin" ] || [ ! -x "$test_server_bin/initdb" ]; then
    echo "no PostgreSQL server programs (initdb) in ${test_server_bin:-/usr/lib/postgresql/*/bin}: scripts/setup installs Debian's postgresql" >&2
    return 1
  fi
}

# test_server_run COMMAND...: COMMAND as the server's user, in its folder
# (that user may not enter the caller's).
test_server_run() {
  (cd "$test_server_dir" && "${test_server_as[@]}" "$@")
}

# The port's server log, into the step's log when the start failed.
test_server_try_port() {
  local port="$1"
  if test_server_run "$test_server_bin/pg_ctl" start -w -t 60 -D "$test_server_dir/data" \
    -l "$test_server_dir/run/server.log" -o "-p $port"; then
    return 0
  fi
  cat "$test_server_dir/run/server.log" 2>/dev/null || true
  return 1
}

test_server_start() {
  local prefix="$1" log="$2"
  test_server_prefix="$prefix"
  mkdir -p "$(dirname "$log")"
  test_server_find_bin || return 1
  test_server_as=()
  local superuser
  superuser="$(id -un)"
  if [ "$(id -u)" -eq 0 ]; then
    superuser=postgres
    if ! id postgres >/dev/null 2>&1; then
      echo "$prefix: run as root, the test server runs as the user postgres, which Debian's postgresql makes; there is none" >&2
      return 1
    fi
    test_server_as=(runuser -u postgres --)
  fi
  test_server_dir="$(mktemp -d "${TMPDIR:-/tmp}/tolvera-server.XXXXXX")"
  echo "$prefix: starting a PostgreSQL server of the tests' own in $test_server_dir"
  # The folder is the caller's, the server's user may pass through it;
  # data/ and run/ (socket, server log) are the server's.
  chmod 0711 "$test_server_dir"
  mkdir -m 0700 "$test_server_dir/data" "$test_server_dir/run"
  if [ ${#test_server_as[@]} -gt 0 ]; then
    chown postgres: "$test_server_dir/data" "$test_server_dir/run"
    if ! runuser -u postgres -- test -w "$test_server_dir/run"; then
      echo "$prefix: the user postgres may not pass through $(dirname "$test_server_dir"): set TMPDIR to a folder it may (/tmp)" >&2
      test_server_stop
      return 1
    fi
  fi

  # A password of the run's own: 24 random bytes, as letters and digits.
  local password
  password="$(head -c 24 /dev/urandom | base64 | tr -d '+/=')"
  (umask 077 && : >"$test_server_dir/pgpass")

  # The superuser comes in over the socket only, as the user it runs as.
  # The cluster lives for one run: nothing of it is synced to disk first.
  quietly "$log" "$prefix: making the test server's cluster" \
    test_server_run "$test_server_bin/initdb" -D "$test_server_dir/data" --encoding=UTF8 --locale=C.UTF-8 \
    --auth-local=peer --auth-host=scram-sha-256 --no-sync || { test_server_stop; return 1; }
  # Enough connections for the suite at one test program a core, each with
  # its files' connections (about 20) and the processes it starts.
  local connections=$(( $(nproc) * 30 + 50 ))
  test_server_run tee -a "$test_server_dir/data/postgresql.conf" >/dev/null <<EOF
# The tests' server: loopback alone, its socket in its own folder.
listen_addresses = '127.0.0.1'
unix_socket_directories = '$test_server_dir/run'
max_connections = $connections
lc_messages = 'C'
# A commit returns before its WAL is on disk: only a crash of the machine
# could lose it, and the run's data are removed at its end anyway.
synchronous_commit = off
EOF

  # A free port: one nobody answers on, and another should the start find
  # it taken after all.
  # (test_server_ports: ports to try first, for the harness's own test.)
  local port="" first=()
  read -r -a first <<<"${test_server_ports:-}"
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    if [ ${#first[@]} -gt 0 ]; then
      port="${first[0]}"
      first=("${first[@]:1}")
    else
      port=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then port=""; continue; fi
    echo "== starting on port $port" >>"$log"
    test_server_run rm -f "$test_server_dir/run/server.log"
    if test_server_try_port "$port" >>"$log" 2>&1; then break; fi
    if ! grep -q -E 'could not (bind|create any TCP/IP sockets)' "$test_server_dir/run/server.log" 2>/dev/null; then
      show_failure "$log" "$prefix: starting the test server" || true
      test_server_stop
      return 1
    fi
    echo "== port $port was taken" >>"$log"
    echo "$prefix: port $port was taken; trying another"
    port=""
  done
  if [ -z "$port" ]; then
    echo "$prefix: found no free port for the test server (ten tries; $log)" >&2
    test_server_stop
    return 1
  fi

  # The password goes to psql on its standard input, not on a command line.
  quietly "$log" "$prefix: making the role and the database tolvera" \
    test_server_run "$test_server_bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$test_server_dir/run" -p "$port" \
    -U "$superuser" -d postgres -f - <<EOF || { test_server_stop; return 1; }
CREATE ROLE tolvera LOGIN PASSWORD '$password';
CREATE DATABASE tolvera OWNER tolvera;
EOF
  echo "127.0.0.1:$port:tolvera:tolvera:$password" >"$test_server_dir/pgpass"
  export PGPASSFILE="$test_server_dir/pgpass"
  export TOLVERA_TEST_SERVER="host=127.0.0.1 port=$port dbname=tolvera user=tolvera"
  echo "$prefix: the test server listens on 127.0.0.1:$port (role and database tolvera)"
}

test_server_stop() {
  [ -n "$test_server_dir" ] || return 0
  # Its data go with the folder: no checkpoint to write first.
  if [ -f "$test_server_dir/data/postmaster.pid" ]; then
    test_server_run "$test_server_bin/pg_ctl" stop -w -m immediate -D "$test_server_dir/data" >/dev/null 2>&1 || true
  fi
  rm -rf "$test_server_dir"
  echo "$test_server_prefix: stopped the test server; removed $test_server_dir"
  test_server_dir=""
  unset TOLVERA_TEST_SERVER PGPASSFILE
}

test_server_stop_on_exit() {
  trap test_server_stop EXIT
  trap 'test_server_stop; trap - INT; kill -INT $$' INT
  trap 'test_server_stop; exit 143' TERM
}
