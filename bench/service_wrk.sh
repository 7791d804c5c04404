#!/usr/bin/env bash
# Measures tovix-service on loopback with wrk (scripts/setup installs it): balance requests over 64
# and 256 kept-alive connections and over 64 connections that close after every request (as the
# game's transport does), transfers, and one login that runs argon2id.
# Usage: bench/service_wrk.sh [build folder] [seconds]; a new build folder is configured as Release.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
seconds=${2:-5}
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIX_TESTS=OFF >/dev/null
ninja -C "$build" tovix-service >/dev/null
service=$build/server/tovix-service

data=$(mktemp -d)
port=18500
url=http://127.0.0.1:$port
"$service" init --data "$data/service" --public-url "$url" >/dev/null
# wrk opens every connection from 127.0.0.1, beyond the default cap for one address.
echo "connections_per_address = 1000" >>"$data/service/service.conf"
start() {
  "$service" serve --data "$data/service" --listen "127.0.0.1:$port" >/dev/null 2>&1 &
  service_pid=$!
  for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && return; sleep 0.1; done
}
stop() { kill "$service_pid"; wait "$service_pid" || true; }
trap 'stop 2>/dev/null; rm -rf "$data"' EXIT

start
for who in a b; do
  curl -fsS -o /dev/null "$url/member_join.php?id=$who%40example.com&mqyxx=password1"
done
"$service" member grant --data "$data/service" --id a@example.com --wallet 2000000000 >/dev/null
auth_a="id=a%40example.com&mqyxx=password1"
address_a=$(curl -fsS "$url/member_z.php?$auth_a")
address_b=$(curl -fsS "$url/member_z.php?id=b%40example.com&mqyxx=password1")
stop
start  # forgets the verified passwords, so the next login runs argon2id

echo "== one login with its argon2id check, then the same login remembered"
curl -fsS -o /dev/null -w "%{time_total} s\n" "$url/member_check2.php?$auth_a"
curl -fsS -o /dev/null -w "%{time_total} s\n" "$url/member_check2.php?$auth_a"
for connections in 64 256; do
  echo "== balance requests (/member_a.php), $connections kept-alive connections"
  wrk -t2 -c"$connections" -d"${seconds}s" --latency "$url/member_a.php?$auth_a"
done
echo "== balance requests (/member_a.php), 64 connections closed after every request"
wrk -t2 -c64 -d"${seconds}s" --latency -H "Connection: close" "$url/member_a.php?$auth_a"
echo "== transfers (/tovix_zz.php), 16 kept-alive connections"
wrk -t2 -c16 -d"${seconds}s" --latency \
  "$url/tovix_zz.php?mqyxz=$address_a&mqyxzz=$address_b&mqyxc=1&$auth_a"
echo "== coins afterwards (a, b): $(curl -fsS "$url/member_c.php?$auth_a" | tr -d '\n')," \
  "$(curl -fsS "$url/member_c.php?id=b%40example.com&mqyxx=password1" | tr -d '\n')"
echo "== resident memory of the service: $(grep -E '^VmHWM' /proc/$service_pid/status | tr -s ' ')"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
