#!/usr/bin/env bash
# How long an honest first sign-in (one argon2id check) takes while eight other clients, each on
# its own loopback address, register accounts as fast as they can. Usage:
#   [FLOODERS=8] bench/service_flood.sh [build folder] [seconds] [registrations per address and hour]
# A large third argument leaves the hashing queue alone to keep sign-ins moving.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
seconds=${2:-20}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIX_TESTS=OFF >/dev/null
ninja -C "$build" tovix-service >/dev/null
service=$build/server/tovix-service

data=$(mktemp -d)
port=18501
url=http://127.0.0.1:$port
"$service" init --data "$data/service" --public-url "$url" >/dev/null
if [ -n "${3:-}" ]; then echo "registrations_per_address_hour = $3" >>"$data/service/service.conf"; fi
start() {
  "$service" serve --data "$data/service" --listen "127.0.0.1:$port" >/dev/null 2>&1 &
  service_pid=$!
  for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && return; sleep 0.1; done
}
stop() { kill "$service_pid"; wait "$service_pid" || true; }
flood_pids=()
trap 'kill "${flood_pids[@]}" 2>/dev/null || true; stop 2>/dev/null; rm -rf "$data"' EXIT

start
members=10
for i in $(seq "$members"); do
  curl -fsS -o /dev/null --interface "127.0.0.$((30 + i))" "$url/member_join.php?id=m$i%40example.com&mqyxx=password1"
done

# Eight clients register new accounts without pause, each one curl on one kept-alive connection.
for c in $(seq 2 $((1 + ${FLOODERS:-8}))); do
  curl -sS --interface "127.0.0.$c" "$url/member_join.php?id=f$c-[1-1000000]%40example.com&mqyxx=password1" \
    >/dev/null 2>&1 &
  flood_pids+=($!)
done
sleep 2

echo "== first sign-ins (argon2id check) from 127.0.0.20 during the flood, seconds"
times=()
for i in $(seq "$members"); do
  times+=("$(curl -fsS -o /dev/null -w "%{time_total}" --interface 127.0.0.20 \
    "$url/member_check2.php?id=m$i%40example.com&mqyxx=password1")")
  sleep $((seconds / members))
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "median %s  max %s  (%d sign-ins)\n", a[int((NR+1)/2)], a[NR], NR}'
