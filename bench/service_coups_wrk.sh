#!/usr/bin/env bash
# Coups dealt by the service: 64 tables (members) dealing in parallel on loopback, each on one
# kept-alive connection, coup after coup and a new shoe at the end of each (bench/service_coups.lua),
# on SQLite and on PostgreSQL (a throwaway cluster in a temporary folder, as the postgres user when
# run as root). Prints coups, requests per second, p50, p99 and the largest latency in ms.
# Usage: bench/service_coups_wrk.sh [build folder] [seconds] [tables] [pause]; with a pause (in
# ms) each table waits that long before each request, as a table between its coups, instead of
# asking again at once. A new build folder is configured as Release.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
seconds=${2:-10}
tables=${3:-64}
pause=${4:-0}
. bench/throwaway_cluster.sh
script=$(realpath bench/service_coups.lua)

# Data folder $1 on port $2 (with --database $3 when given), serving, with `tables` members who
# hold game coins and whose passwords the service has verified once.
host() {
  local data=$work/$1 port=$2
  # The cheapest password hashing keeps the set-up short; the coups use the remembered password.
  "$service" init --data "$data" --public-url "http://127.0.0.1:$port" --password-cost minimum \
    ${3:+--database "$3"} >/dev/null
  printf "connections_per_address = 1000\nregistrations_per_address_hour = 1000\nthreads = ${threads:-16}\ndatabase_connections = ${threads:-16}\n" >>"$data/service.conf"
  "$service" serve --data "$data" --listen "127.0.0.1:$port" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    kill -0 "${pids[-1]}" 2>/dev/null || { echo "tovix-service did not start on port $port" >&2; exit 1; }
    (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && break
    sleep 0.1
  done
  for n in $(seq "$tables"); do
    local auth="id=t$n%40example.com&mqyxx=password1"
    curl -fsS -o /dev/null "http://127.0.0.1:$port/member_join.php?$auth"
    "$service" member grant --data "$data" --id "t$n@example.com" --wallet 2000000000 >/dev/null
    curl -fsS -o /dev/null "http://127.0.0.1:$port/tovix_aacc.php?$auth&mqyxa=2000000000"
  done
}

# After two seconds of the same load, unmeasured: the host's database connections are open and
# its statements prepared, as on a host that has been serving.
measure() {
  wrk -t"$tables" -c"$tables" -d2s -s "$script" "http://127.0.0.1:$1/" -- "$pause" >/dev/null
  wrk -t"$tables" -c"$tables" -d"${seconds}s" --latency -s "$script" "http://127.0.0.1:$1/" -- "$pause" | grep '^tables'
}

echo "$(nproc) cores ($(lscpu | sed -n 's/^Model name: *//p' | head -1)), ${seconds}s per run, wrk on loopback, ${pause} ms between a table's requests"
host sqlite $((base + 1))
echo "SQLite:     $(measure $((base + 1)))"
host pg $((base + 11)) "$database"
echo "PostgreSQL: $(measure $((base + 11)))"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
