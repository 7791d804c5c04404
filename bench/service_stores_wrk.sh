#!/usr/bin/env bash
# Balance requests and transfers per second, with p99, on each store in one run: SQLite with one
# host, PostgreSQL with one host, and PostgreSQL with two hosts loaded at once (wrk on loopback).
# PostgreSQL is a throwaway cluster in a temporary folder (as the postgres user when run as root).
# Usage: bench/service_stores_wrk.sh [build folder] [seconds]; a new build folder is configured as Release.
# TMPDIR=/dev/shm puts the cluster (and the SQLite file) on tmpfs, which leaves the disk's syncs out.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
seconds=${2:-5}
. bench/throwaway_cluster.sh

# Data folder $1 on port $2 (with --database $3 when given), serving.
host() {
  local data=$work/$1 port=$2
  "$service" init --data "$data" --public-url "http://127.0.0.1:$port" ${3:+--database "$3"} >/dev/null
  echo "connections_per_address = 1000" >>"$data/service.conf"
  "$service" serve --data "$data" --listen "127.0.0.1:$port" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    kill -0 "${pids[-1]}" 2>/dev/null || { echo "tovix-service did not start on port $port" >&2; exit 1; }
    (exec 3<>/dev/tcp/127.0.0.1/"$port") 2>/dev/null && return
    sleep 0.1
  done
}

# Members a, b, c, d joined through port $1 with coins granted through data folder $2.
members() {
  for who in a b c d; do
    curl -fsS -o /dev/null "http://127.0.0.1:$1/member_join.php?id=$who%40example.com&mqyxx=password1"
    "$service" member grant --data "$work/$2" --id "$who@example.com" --wallet 2000000000 >/dev/null
  done
}
auth() { echo "id=$1%40example.com&mqyxx=password1"; }
address() { curl -fsS "http://127.0.0.1:$1/member_z.php?$(auth "$2")"; }

# wrk's requests per second and p99 of one run: "<requests/s> <p99>".
measure() {
  wrk -t1 -c"$1" -d"${seconds}s" --latency "$2" | awk '/Requests\/sec/ {rps=$2} $1 == "99%" {p99=$2} END {print rps, p99}'
}
balance_url() { echo "http://127.0.0.1:$1/member_a.php?$(auth "$2")"; }
transfer_url() {
  echo "http://127.0.0.1:$1/tovix_zz.php?mqyxz=$(address "$1" "$2")&mqyxzz=$(address "$1" "$3")&mqyxc=1&$(auth "$2")"
}

report() { printf "%-26s %-10s %12s %10s\n" "$1" "$2" "$3" "$4"; }

# One host on $1 (data folder $2): 64 connections of balance requests, then 16 of transfers a -> b.
one_host() {
  local label=$1 port=$2
  read -r rps p99 < <(measure 64 "$(balance_url "$port" a)")
  report "$label" balance "$rps" "$p99"
  read -r rps p99 < <(measure 16 "$(transfer_url "$port" a b)")
  report "$label" transfers "$rps" "$p99"
}

echo "$(nproc) cores, ${seconds}s per run, wrk on loopback"
report store request "requests/s" p99

host sqlite $((base + 1))
members $((base + 1)) sqlite
one_host "SQLite, one host" $((base + 1))

host pg1 $((base + 11)) "$database"
members $((base + 11)) pg1
one_host "PostgreSQL, one host" $((base + 11))

# The second host joins the same database; both are loaded at once, 32 + 32 connections of
# balance requests, then 8 + 8 of transfers (a -> b on one host, c -> d on the other).
host pg2 $((base + 12)) "$database"
for kind in balance transfers; do
  if [ "$kind" = balance ]; then
    first=(32 "$(balance_url $((base + 11)) a)"); second=(32 "$(balance_url $((base + 12)) c)")
  else
    first=(8 "$(transfer_url $((base + 11)) a b)"); second=(8 "$(transfer_url $((base + 12)) c d)")
  fi
  measure "${first[@]}" >"$work/first" &
  measure "${second[@]}" >"$work/second"
  wait $!
  read -r rps1 p99_1 <"$work/first"
  read -r rps2 p99_2 <"$work/second"
  report "PostgreSQL, two hosts" "$kind" "$(awk "BEGIN {print $rps1 + $rps2}")" "$p99_1 / $p99_2"
done

total=$("${as_pg[@]}" "$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U postgres -tAc \
  "SELECT SUM(game_coins + wallet_coins) FROM members" tovix)
echo "coins on PostgreSQL afterwards: $total (granted: 8000000000)"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
