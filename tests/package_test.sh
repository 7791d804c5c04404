#!/usr/bin/env bash
# The Debian package of this build: made, its contents and dependencies checked, lintian run, unpacked into
# a throwaway root and tovix-sim run from there. Usage: package_test.sh <build dir> <has service 0|1>
set -euo pipefail
build=$1
has_service=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/deb/tovix_*.deb)

dpkg-deb --contents "$deb" | awk '{print $NF}' >"$work/contents"
expected=(./usr/games/tovix ./usr/bin/tovix-sim ./usr/share/applications/tovix.desktop
  ./usr/share/icons/hicolor/256x256/apps/tovix.png ./usr/share/doc/tovix/copyright
  ./usr/share/doc/tovix/changelog.gz)
[ "$has_service" = 1 ] && expected+=(./usr/bin/tovix-service)
for path in "${expected[@]}"; do
  grep -qx -- "$path" "$work/contents" || { echo "missing from the package: $path"; cat "$work/contents"; exit 1; }
done
if grep -v -e '^\./$' -e '^\./usr/' "$work/contents"; then
  echo "files outside /usr"; exit 1
fi

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; exit 1; }

depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 libcurl fonts-nanum libxcb1; do
  grep -q "$needed" <<<"$depends" || { echo "no dependency on $needed: $depends"; exit 1; }
done

dpkg -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/tovix.desktop"
icon="$work/root/usr/share/icons/hicolor/256x256/apps/tovix.png"
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "the icon is no PNG"; exit 1; }
out=$("$work/root/usr/bin/tovix-sim" exact --decks 8)
grep -q '"banker":' <<<"$out" || { echo "tovix-sim exact printed: $out"; exit 1; }
echo "package ok: $(basename "$deb")"
