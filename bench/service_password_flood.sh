#!/usr/bin/env bash
# A flood of wrong passwords against a hundred members from ten loopback addresses, with the hashing
# strength of a real host, while the member's table keeps dealing coups (a write, its password
# remembered) and other members sign in for the first time from an address that is not flooding.
# Also the time of a wrong password for a member's id against one for an id nobody has. Usage:
#   [IN_FLIGHT=60] [SERVICE=path/to/tovix-service] bench/service_password_flood.sh [build folder]
# IN_FLIGHT wrong sign-ins are kept going at once, spread over the ten addresses.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/release}
if [ -z "${SERVICE:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIX_TESTS=OFF >/dev/null
  ninja -C "$build" tovix-service >/dev/null
fi
service=${SERVICE:-$build/server/tovix-service}
in_flight=${IN_FLIGHT:-60}

data=$(mktemp -d)
port=18502
url=http://127.0.0.1:$port
"$service" init --data "$data/service" --public-url "$url" >/dev/null
flood_pids=()
trap 'kill "${flood_pids[@]}" 2>/dev/null || true; kill "$service_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$data"' EXIT
"$service" serve --data "$data/service" --listen "127.0.0.1:$port" >/dev/null 2>&1 &
service_pid=$!
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done

auth="id=player%40example.com&mqyxx=password1"
curl -fsS -o /dev/null "$url/member_join.php?$auth"
for i in $(seq 10); do curl -fsS -o /dev/null "$url/member_join.php?id=m$i%40example.com&mqyxx=password1"; done
# The flood guesses at a hundred members in turn, so the wait per id and address takes long to begin.
for a in 0 1 2 3 4; do  # registrations are limited per address and hour
  curl -fsS -o /dev/null --parallel --parallel-max 4 --interface "127.0.0.6$a" \
    "$url/member_join.php?id=f$a-[1-20]%40example.com&mqyxx=password1"
done
"$service" member grant --data "$data/service" --id player@example.com --wallet 1000000 >/dev/null
curl -fsS -o /dev/null "$url/tovix_aacc.php?$auth&mqyxa=1000000"
# The member's table: a shoe cut, ready to deal.
shoe=$(curl -fsS "$url/shoe_new.php?$auth" | sed -n 's/^shoe=//p')
curl -fsS -o /dev/null "$url/shoe_cut.php?$auth&shoe=$shoe&cut=250"

median_max() {
  sort -n | awk '{a[NR]=$1} END {printf "median %s  max %s  (%d)\n", a[int((NR+1)/2)], a[NR], NR}'
}

echo "== a wrong password, no flood, seconds"
for i in $(seq 10); do
  curl -fsS -o /dev/null -w "%{time_total}\n" --interface 127.0.0.40 "$url/member_check2.php?id=player%40example.com&mqyxx=wrong$i"
done | median_max | sed 's/^/member id:  /'
for i in $(seq 10); do
  curl -fsS -o /dev/null -w "%{time_total}\n" --interface 127.0.0.41 "$url/member_check2.php?id=nobody$i%40example.com&mqyxx=wrong$i"
done | median_max | sed 's/^/unknown id: /'

# Ten addresses, each one curl keeping its share of the wrong sign-ins in flight.
for c in $(seq 2 11); do
  curl -sS --parallel --parallel-max $((in_flight / 10)) --interface "127.0.0.$c" \
    "$url/member_check2.php?mqyxx=guess$c-[1-1000]&id=f[0-4]-[1-20]%40example.com" >/dev/null 2>&1 &
  flood_pids+=($!)
done
sleep 3

echo "== during $in_flight wrong sign-ins at once from ten addresses, seconds"
for coup in $(seq 20); do
  curl -fsS -o /dev/null -w "%{time_total}\n" "$url/coup_deal.php?$auth&shoe=$shoe&coup=$coup&p1cash=0&b1cash=1000&p2cash=0&b2cash=0&p3cash=0&b3cash=0&picture_cash=0"
  sleep 0.2
done | median_max | sed 's/^/a coup dealt (the table stops at 5): /'
for i in $(seq 10); do
  curl -fsS -o /dev/null -w "%{time_total}\n" --interface 127.0.0.50 "$url/member_check2.php?id=m$i%40example.com&mqyxx=password1"
  sleep 0.5
done | median_max | sed 's/^/first sign-in from another address: /'
