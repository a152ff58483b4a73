#!/usr/bin/env bash
# Starts and stops the services the tests need, each on a private folder and port on 127.0.0.1:
#   start <folder>   PostgreSQL 15 (initdb as user postgres) and an SMTP sink (aiosmtpd)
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
  mkdir -p "$smtpdir"
  nohup /usr/bin/python3 -m aiosmtpd -n -l "127.0.0.1:$smtpport" -c aiosmtpd.handlers.Mailbox "$smtpdir/mailbox" \
    >"$smtpdir/server.log" 2>&1 &
  echo $! >"$smtpdir/pid"
  cat >"$folder/env" <<ENV
export KELMIRAD_TEST_PG="host=127.0.0.1 port=$pgport user=postgres"
export KELMIRAD_TEST_SMTP="127.0.0.1:$smtpport"
export KELMIRAD_TEST_SMTP_MAILBOX="$smtpdir/mailbox"
ENV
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
