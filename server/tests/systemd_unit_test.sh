#!/usr/bin/env bash
# The package's unit for tovix-service: systemd-analyze verify finds nothing to say about an
# instance of it, and its exposure (systemd-analyze security) stays at 2.0 or lower. The unit's
# program is this build's. Usage: systemd_unit_test.sh <unit file> <tovix-service>
set -euo pipefail
unit=$1
service=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

instance=$work/tovix-service@test.service
sed "s|/usr/bin/tovix-service|$service|g" "$unit" >"$instance"
grep -q "^ExecStart=$service serve" "$instance" || { echo "the unit runs no tovix-service serve"; exit 1; }
for needed in Restart=on-failure TimeoutStopSec= DynamicUser=yes StateDirectory= ProtectSystem=strict \
  ProtectHome=yes NoNewPrivileges=yes PrivateTmp=yes SystemCallFilter=; do
  grep -q "^$needed" "$instance" || { echo "the unit lacks $needed"; exit 1; }
done

# verify exits 0 on some warnings, so anything it prints is a failure.
if ! systemd-analyze verify "$instance" >"$work/verify.log" 2>&1 || [ -s "$work/verify.log" ]; then
  cat "$work/verify.log"; exit 1
fi
systemd-analyze security --offline=yes --threshold=20 "$instance" >"$work/security.log" 2>&1 ||
  { cat "$work/security.log"; exit 1; }
grep "Overall exposure level" "$work/security.log"
