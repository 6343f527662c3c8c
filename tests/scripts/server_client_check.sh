#!/usr/bin/env bash
# The client library of this build against a PostgreSQL server of its own
# with TLS: starts Debian's server in a temporary folder on a free port of
# 127.0.0.1, with a self-signed certificate and password logins
# (scram-sha-256, the password in a password file), and runs the test
# program's ServerClientLibrary cases against it, none of them skipped. A
# Windows program (.exe) runs under Wine, which sees the folder on drive
# DRIVE. Without Debian's server programs it is skipped (exit 77).
#   server_client_check.sh TEST-PROGRAM [DRIVE]
set -euo pipefail
program="$1" drive="${2:-}"
bin="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "no PostgreSQL server programs in /usr/lib/postgresql/*/bin (Debian's postgresql)"
  exit 77
fi
as=()
superuser="$(id -un)"
if [ "$(id -u)" -eq 0 ]; then
  # initdb refuses root: the server runs as Debian's user postgres.
  as=(runuser -u postgres --)
  superuser=postgres
fi
dir="$(mktemp -d "${TMPDIR:-/tmp}/tolvera-tls-server.XXXXXX")"
stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    (cd "$dir" && "${as[@]}" "$bin/pg_ctl" stop -w -m immediate -D "$dir/data" >/dev/null 2>&1) || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
as_server() { (cd "$dir" && "${as[@]}" "$@"); }
chmod 0711 "$dir"
mkdir -m 0700 "$dir/data" "$dir/run" "$dir/tls"
if [ ${#as[@]} -gt 0 ]; then chown postgres: "$dir/data" "$dir/run" "$dir/tls"; fi

as_server "$bin/initdb" -D "$dir/data" --encoding=UTF8 --locale=C.UTF-8 \
  --auth-local=peer --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log"; exit 1; }
# A certificate for 127.0.0.1 alone, valid for the run.
as_server openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$dir/tls/server.key" -out "$dir/tls/server.crt" 2>/dev/null
cp "$dir/tls/server.crt" "$dir/ca.crt"
as_server tee -a "$dir/data/postgresql.conf" >/dev/null <<EOF
listen_addresses = '127.0.0.1'
unix_socket_directories = '$dir/run'
ssl = on
ssl_cert_file = '$dir/tls/server.crt'
ssl_key_file = '$dir/tls/server.key'
lc_messages = 'C'
EOF

port=""
for try in 1 2 3 4 5 6 7 8 9 10; do
  p=$(( 20000 + (RANDOM * 32768 + RANDOM) % 40000 ))
  if (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then continue; fi
  if as_server "$bin/pg_ctl" start -w -t 60 -D "$dir/data" -l "$dir/run/server.log" -o "-p $p" >/dev/null 2>&1; then
    port="$p"
    break
  fi
done
if [ -z "$port" ]; then
  echo "the server did not start (ten ports tried); its log:"
  cat "$dir/run/server.log" 2>/dev/null || true
  exit 1
fi

# The password: the run's own, to psql on its standard input, to the
# client in a password file of mode 0600.
password="$(head -c 24 /dev/urandom | base64 | tr -d '+/=')"
as_server "$bin/psql" -X -q -v ON_ERROR_STOP=1 -h "$dir/run" -p "$port" -U "$superuser" -d postgres -f - <<EOF
CREATE ROLE tolvera LOGIN PASSWORD '$password';
CREATE DATABASE tolvera OWNER tolvera;
EOF
(umask 077 && echo "127.0.0.1:$port:tolvera:tolvera:$password" >"$dir/pgpass")

export TOLVERA_TEST_SERVER="host=127.0.0.1 port=$port dbname=tolvera user=tolvera"
export PGPASSFILE="$drive$dir/pgpass" TOLVERA_TEST_SERVER_CA="$drive$dir/ca.crt"
unset PGPASSWORD
run=("$program")
case "$program" in *.exe) run=(wine "$program") ;; esac
out="$("${run[@]}" --gtest_filter='ServerClientLibrary.*' 2>&1)" || { echo "$out"; exit 1; }
echo "$out"
if grep -q 'SKIPPED' <<<"$out" || ! grep -q 'PASSED  \] 3 tests' <<<"$out"; then
  echo "not every ServerClientLibrary case ran"
  exit 1
fi
