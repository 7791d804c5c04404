# Sourced by the service benchmarks, with $build set: tovix-service built there as Release
# ($service), a temporary folder $work removed at the end with every process of $pids, and a
# throwaway PostgreSQL cluster in it ($database, on $pg_port; as the postgres user when run as
# root), on ports of their own from $base, away from other services of this machine.
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVIX_TESTS=OFF >/dev/null
ninja -C "$build" tovix-service >/dev/null
service=$(realpath "$build/server/tovix-service")
pg_bin=$(pg_config --bindir)

work=$(mktemp -d)
chmod 711 "$work"  # the postgres user reaches its cluster folder inside
pids=()
as_pg=()
[ "$(id -u)" -eq 0 ] && as_pg=(runuser -u postgres --)
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  [ -d "$work/pg" ] && "${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# The cluster: trust authentication on loopback, its own socket folder, a port of its own.
base=$((20000 + RANDOM % 20000))
pg_port=$((base + 90))
mkdir -p "$work/pg/socket"
[ "$(id -u)" -eq 0 ] && chown -R postgres: "$work/pg"
"${as_pg[@]}" "$pg_bin/initdb" -D "$work/pg/data" -A trust -U postgres -E UTF8 --locale=C >/dev/null
"${as_pg[@]}" "$pg_bin/pg_ctl" -D "$work/pg/data" -w -l "$work/pg/server.log" \
  -o "-p $pg_port -k $work/pg/socket -c listen_addresses=127.0.0.1 -c max_connections=200" start >/dev/null
"${as_pg[@]}" "$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U postgres -qc "CREATE DATABASE tovix" postgres
database=postgresql://postgres@127.0.0.1:$pg_port/tovix
