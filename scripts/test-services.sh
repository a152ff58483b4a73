#!/usr/bin/env bash
# Starts and stops the services the tests need, each on a private folder and port on 127.0.0.1:
#   start <folder>   PostgreSQL 15 (initdb as user postgres), the SMTP test server (aiosmtpd,
#                    one listener per case, see smtp-test-server.py) and a CUPS server with two
#                    raw queues that print into /dev/null and keep every job's file
#   stop  <folder>
# Ports: KELMIRAD_TEST_PG_PORT, KELMIRAD_TEST_SMTP_PORT, KELMIRAD_TEST_CUPS_PORT.
# After start, <folder>/env holds the variables the tests read.
set -euo pipefail

action=${1:?start or stop}
folder=${2:?folder}
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
pgport=${KELMIRAD_TEST_PG_PORT:-55432}
smtpport=${KELMIRAD_TEST_SMTP_PORT:-2525}
cupsport=${KELMIRAD_TEST_CUPS_PORT:-6631}

# The private CUPS server: its own configuration, spool and state below <folder>/cups. The jobs'
# files stay in the spool (d<job>-001) so that tests read back what was printed.
start_cups() {
  local dir="$1/cups"
  rm -rf "$dir"
  mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/log" "$dir/ppd"
  cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice Yes
Sandboxing Relaxed
CONF
  cat >"$dir/cupsd.conf" <<CONF
Listen 127.0.0.1:$cupsport
LogLevel warn
Browsing No
BrowseLocalProtocols none
DefaultEncryption Never
DefaultAuthType None
WebInterface No
PreserveJobFiles Yes
PreserveJobHistory Yes
MaxJobs 0
MaxJobsPerPrinter 0
MaxJobsPerUser 0
JobKillDelay 5
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/printers.conf" <<CONF
<DefaultPrinter Kelmirad-Test-1>
Info Test queue 1
DeviceURI file:///dev/null
State Idle
Accepting Yes
Shared No
</DefaultPrinter>
<Printer Kelmirad-Test-2>
Info Test queue 2
DeviceURI file:///dev/null
State Idle
Accepting Yes
Shared No
</Printer>
CONF
  chmod -R go-w "$dir"
  /usr/sbin/cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/stdout" 2>&1 &
  echo $! >"$dir/pid"
  # Ready when it answers and has both queues.
  for _ in $(seq 1 100); do
    if lpstat -h "127.0.0.1:$cupsport" -p Kelmirad-Test-1 -p Kelmirad-Test-2 >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  echo "cupsd did not start; see $dir/log" >&2
  return 1
}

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
  start_cups "$folder"
  cat >"$folder/env" <<ENV
export KELMIRAD_TEST_PG="host=127.0.0.1 port=$pgport user=postgres"
export KELMIRAD_TEST_SMTP="127.0.0.1:$smtpport"
export KELMIRAD_TEST_SMTP_MAILBOX="$smtpdir/mailbox/plain"
export KELMIRAD_TEST_SMTP_MAILBOXES="$smtpdir/mailbox"
export KELMIRAD_TEST_SMTP_CA="$smtpdir/ca.pem"
export CUPS_SERVER="127.0.0.1:$cupsport"
export KELMIRAD_TEST_CUPS_SPOOL="$folder/cups/spool"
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
  if [ -f "$folder/cups/pid" ]; then
    kill "$(cat "$folder/cups/pid")" 2>/dev/null || true
  fi
  ;;
*)
  echo "usage: $0 start|stop <folder>" >&2
  exit 2
  ;;
esac
