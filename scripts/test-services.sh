#!/usr/bin/env bash
# Starts and stops the services the tests need, each on a private folder and port on 127.0.0.1:
#   start <folder>   PostgreSQL 15 (initdb as user postgres) and the SMTP test server (aiosmtpd,
#                    one listener per case, see smtp-test-server.py)
#   stop  <folder>
# After start, <folder>/env holds the variables the tests read.
set -euo pipefail

action=${1:?start or stop}
folder=${2:?folder}
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgport=${KELMIRAD_TEST_PG_PORT:-55432}
smtpport=${KELMIRAD_TEST_SMTP_PORT:-2525}

as_postgres() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  mkdir -p "$folder"
  chmod 755 "$folder"
  pgdata="$folder/pgdata"
  rm -rf "$pgdata"
  mkdir -p "$pgdata"
  if [ "$(id -u)" -eq 0 ]; then chown postgres:postgres "$pgdata"; fi
  as_postgres "$pgbin/initdb" -D "$pgdata" -U postgres --auth=trust -E UTF8 --locale=C.UTF-8 >"$folder/initdb.log" 2>&1
  as_postgres "$pgbin/pg_ctl" -D "$pgdata" -l "$pgdata/server.log" -w \
    -o "-c listen_addresses=127.0.0.1 -p $pgport -k /tmp -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null
  smtpdir="$folder/smtp"
  rm -rf "$smtpdir"
  mkdir -p "$smtpdir"
  # A test CA and a server certificate that names only "localhost".
  openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "/CN=Kelmirad Test CA" \
    -keyout "$smtpdir/ca.key" -out "$smtpdir/ca.pem" >/dev/null 2>&1
  openssl req -newkey rsa:2048 -nodes -subj "/CN=localhost" -keyout "$smtpdir/server.key" -out "$smtpdir/server.csr" >/dev/null 2>&1
  printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n' >"$smtpdir/server.ext"
  openssl x509 -req -in "$smtpdir/server.csr" -CA "$smtpdir/ca.pem" -CAkey "$smtpdir/ca.key" -CAcreateserial \
    -days 30 -extfile "$smtpdir/server.ext" -out "$smtpdir/server.pem" >/dev/null 2>&1
  nohup /usr/bin/python3 "$(dirname "$0")/smtp-test-server.py" "$smtpdir" "$smtpport" >"$smtpdir/server.log" 2>&1 &
  echo $! >"$smtpdir/pid"
  for _ in $(seq 1 100); do
    [ -f "$smtpdir/ports" ] && break
    sleep 0.1
  done
  if [ ! -f "$smtpdir/ports" ]; then
    echo "the SMTP test server did not start, see $smtpdir/server.log" >&2
    exit 1
  fi
  cat >"$folder/env" <<ENV
export KELMIRAD_TEST_PG="host=127.0.0.1 port=$pgport user=postgres"
export KELMIRAD_TEST_SMTP="127.0.0.1:$smtpport"
export KELMIRAD_TEST_SMTP_MAILBOX="$smtpdir/mailbox/plain"
export KELMIRAD_TEST_SMTP_MAILBOXES="$smtpdir/mailbox"
export KELMIRAD_TEST_SMTP_CA="$smtpdir/ca.pem"
ENV
  cat "$smtpdir/ports" >>"$folder/env"
  ;;
stop)
  if [ -d "$folder/pgdata" ]; then
    as_postgres "$pgbin/pg_ctl" -D "$folder/pgdata" -m fast stop >/dev/null 2>&1 || true
  fi
  if [ -f "$folder/smtp/pid" ]; then
    kill "$(cat "$folder/smtp/pid")" 2>/dev/null || true
  fi
  ;;
*)
  echo "usage: $0 start|stop <folder>" >&2
  exit 2
  ;;
esac
