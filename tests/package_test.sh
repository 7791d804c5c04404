#!/usr/bin/env bash
# The Debian package of this build: made; its contents and dependencies checked; lintian, appstreamcli
# and hardening-check run; installed by dpkg into a throwaway root; tovix-sim and the game run from
# there, as root and as a user; removed and purged. Usage: package_test.sh <build dir> <has service 0|1>
set -euo pipefail
# The game needs an X server; without one the test runs on a virtual one.
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
build=$1
has_service=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/deb" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; exit 1; }
deb=$(ls "$work"/deb/tovix_*.deb)

dpkg-deb --contents "$deb" | awk '{print $NF}' >"$work/contents"
expected=(./usr/games/tovix ./usr/bin/tovix-sim ./usr/libexec/tovix/tovix-sim-table ./usr/share/applications/tovix.desktop
  ./usr/share/metainfo/org.example.tovix.metainfo.xml ./usr/share/icons/hicolor/scalable/apps/tovix.svg
  ./usr/share/man/man6/tovix.6.gz ./usr/share/man/man1/tovix-sim.1.gz
  ./usr/share/doc/tovix/copyright ./usr/share/doc/tovix/changelog.gz)
for size in 16 22 24 32 48 64 128 256 512; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/tovix.png")
done
[ "$has_service" = 1 ] && expected+=(./usr/bin/tovix-service ./usr/share/man/man1/tovix-service.1.gz
  ./usr/lib/systemd/system/tovix-service@.service)
for path in "${expected[@]}"; do
  grep -qx -- "$path" "$work/contents" || { echo "missing from the package: $path"; cat "$work/contents"; exit 1; }
done
if grep -v -e '^\./$' -e '^\./usr/' "$work/contents"; then
  echo "files outside /usr"; exit 1
fi

# Clean of warnings; the one tag Debian's policy allows here is overridden, with its reason, in
# the package's own lintian overrides.
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || { cat "$work/lintian.log"; exit 1; }
grep -v "running with root privileges" "$work/lintian.log" || true

depends=$(dpkg-deb --field "$deb" Depends)
for needed in libqt6widgets6 libcurl fonts-nanum libxcb1; do
  grep -q "$needed" <<<"$depends" || { echo "no dependency on $needed: $depends"; exit 1; }
done

dpkg -x "$deb" "$work/unpacked"
desktop-file-validate "$work/unpacked/usr/share/applications/tovix.desktop"
appstreamcli validate --no-net "$work/unpacked/usr/share/metainfo/org.example.tovix.metainfo.xml"
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$work/unpacked/usr/share/icons/hicolor/${size}x${size}/apps/tovix.png"
  [ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "the icon $size is no PNG"; exit 1; }
  [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || { echo "the icon $size has another size"; exit 1; }
done
grep -q '<svg' "$work/unpacked/usr/share/icons/hicolor/scalable/apps/tovix.svg" || { echo "the scalable icon is no SVG"; exit 1; }

# Every program is built with the hardening flags; fortify only where the build optimises
# unsanitized (glibc's checks need -O, and AddressSanitizer replaces those functions). Control-flow
# protection is not asked: Debian 12's C runtime start files carry no IBT/SHSTK mark, so no program
# linked there has it (dpkg's own neither).
hardening=(--nocfprotection)
grep -q '^TOVIX_FORTIFY:INTERNAL=ON$' "$build/CMakeCache.txt" || hardening+=(--nofortify)
programs=(usr/games/tovix usr/bin/tovix-sim usr/libexec/tovix/tovix-sim-table)
[ "$has_service" = 1 ] && programs+=(usr/bin/tovix-service)
# A program none of whose calls to glibc's checked functions has a size known when it is compiled
# (the game reads files into Qt's buffers) shows no checked function though built with fortify: for
# it, hardening-check's "only unprotected functions" is taken when every source was compiled with
# _FORTIFY_SOURCE.
fortified_build() {
  [ "${#hardening[@]}" = 1 ] && [ -f "$build/compile_commands.json" ] &&
    ! grep '"command"' "$build/compile_commands.json" | grep -v -q -- '-D_FORTIFY_SOURCE='
}
for program in "${programs[@]}"; do
  if ! hardening-check "${hardening[@]}" "$work/unpacked/$program" >"$work/hardening.log"; then
    cat "$work/hardening.log"
    grep -q "Fortify Source functions: no, only unprotected functions found" "$work/hardening.log" && fortified_build &&
      hardening-check --quiet "${hardening[@]}" --nofortify "$work/unpacked/$program" ||
      { echo "$program is not hardened"; exit 1; }
    echo "($program: compiled with _FORTIFY_SOURCE, no call with a size known at compile time)"
  else
    cat "$work/hardening.log"
  fi
done

# Installed by dpkg into a root of its own (the package has no maintainer scripts, so this is what
# apt does), then removed and purged.
root=$work/root
admin=$work/dpkg
mkdir -p "$root" "$admin/info" "$admin/updates"
touch "$admin/status" "$admin/available"
dpkg_own() { dpkg --root="$root" --admindir="$admin" --force-depends --force-not-root --log=/dev/null "$@"; }
dpkg_own --install "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
(cd "$root" && find . | sort) >"$work/installed"

out=$("$root/usr/bin/tovix-sim" exact --decks 8)
grep -q '"banker":' <<<"$out" || { echo "tovix-sim exact printed: $out"; exit 1; }
# The engine's commands load no Qt, so they start at once; the table's run in the program
# installed under libexec.
if objdump -p "$root/usr/bin/tovix-sim" | grep -E 'NEEDED +libQt'; then
  echo "tovix-sim loads Qt"; exit 1
fi
out=$("$root/usr/bin/tovix-sim" roads --results BP)
grep -q '"mainbox":' <<<"$out" || { echo "tovix-sim roads printed: $out"; exit 1; }
for program in tovix-sim tovix-service; do
  [ "$program" = tovix-service ] && [ "$has_service" != 1 ] && continue
  "$root/usr/bin/$program" --help | grep -q "usage" || { echo "$program --help printed no usage"; exit 1; }
done

# The installed game plays at once: with a fresh HOME, no TOVIX_HOME_URL and no service running, it
# makes the user's service data folder, starts the package's tovix-service (found on PATH, as
# /usr/bin is), reads its configuration, brings itself to the front when started a second time,
# and stops the service when the player closes the login window. Run as root and as a user
# (nobody, when the test runs as root), it writes in the user's folders only.
free_port() {
  local port
  for _ in $(seq 50); do
    port=$((20000 + RANDOM % 40000))
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
  done
  return 1
}
as_user=()
# The installed game, as `as_user` with HOME in `home`; started in the background, it becomes the
# background job's process.
start_game() {
  exec env -u TOVIX_HOME_URL -u TOVIX_GAME_FOLDER -u TOVIX_CONFIG_FOLDER -u XDG_DATA_HOME -u XDG_CONFIG_HOME \
    -u XDG_CACHE_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" ${auth:+XAUTHORITY="$auth"} \
    TOVIX_LOCAL_SERVICE_PORT="$port" PATH="$root/usr/bin:$PATH" QT_QPA_PLATFORM=xcb \
    "${as_user[@]}" "$root/usr/games/tovix"
}
# The X server's cookie, readable by the other user.
auth=
if [ -n "${XAUTHORITY:-}" ]; then
  auth=$work/xauthority
  cp "$XAUTHORITY" "$auth"
  chmod 644 "$auth"
fi
# The game runs as `$1` ("" for this user) with HOME in `$2`.
run_game_as() {
  local user=$1 data log=$work/game-${1:-me}.log
  home=$2
  port=$(free_port)
  data=$home/.local/share/tovix-service
  mkdir -p "$home" "$home/run"
  chmod 700 "$home/run"
  as_user=()
  if [ -n "$user" ]; then
    chown -R "$user" "$home"
    as_user=(setpriv --reuid="$user" --regid="$(id -g "$user")" --clear-groups --)
  fi
  start_game >"$log" 2>&1 &
  game=$!
  login=
  for _ in $(seq 600); do
    login=$(xdotool search --all --onlyvisible --pid "$game" --name "로그인" 2>/dev/null | head -1) || true
    [ -n "$login" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$login" ] || { kill "$game" 2>/dev/null || true; echo "the game showed no login window"; cat "$log"; exit 1; }
  [ -f "$data/service.conf" ] || { kill "$game"; echo "no service data folder in $data"; exit 1; }
  # The service writes its access log a quarter second at a time.
  for _ in $(seq 50); do
    grep -q "GET /listbox4.txt 200" "$data/access.log" && break
    sleep 0.1
  done
  grep -q "GET /listbox4.txt 200" "$data/access.log" || { kill "$game"; echo "the game read no configuration"; exit 1; }

  # A second start ends at once, without a message, and the login window is in front.
  xdotool windowfocus "$(xwininfo -root | awk '/Window id/ {print $4}')"
  start_game >"$work/second.log" 2>&1 &
  local second=$!
  for _ in $(seq 200); do
    kill -0 "$second" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$second" 2>/dev/null && { kill "$second" "$game"; echo "the second start did not end"; cat "$work/second.log"; exit 1; }
  wait "$second" || { kill "$game"; echo "the second start ended with status $?"; cat "$work/second.log"; exit 1; }
  kill -0 "$game" 2>/dev/null || { echo "the first game ended at the second start"; exit 1; }
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$login" ] && break
    sleep 0.1
  done
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$login" ] || { kill "$game"; echo "the login window is not in front"; exit 1; }

  # Asked again every two seconds, of the window found anew each time, so that one lost request
  # does not fail the test.
  for i in $(seq 0 299); do
    kill -0 "$game" 2>/dev/null || break
    if [ $((i % 20)) = 0 ]; then
      for window in $(xdotool search --all --onlyvisible --pid "$game" --name "로그인" 2>/dev/null); do
        "$build/tests/x_client" close "$window" || true
      done
    fi
    sleep 0.1
  done
  if kill -0 "$game" 2>/dev/null; then
    kill "$game"; echo "the game did not end when its login window closed"; cat "$log"; exit 1
  fi
  wait "$game" || { echo "the game ended with status $?"; cat "$log"; exit 1; }
  grep -q "tovix-service: stopped" "$data/service.log" || { echo "the service was not stopped"; exit 1; }
  if pgrep -f -- "--data $data" >/dev/null; then
    echo "a service was left running on $data"; exit 1
  fi
  [ -f "$home/.local/share/tovix/ddeffexg.ini" ] || { echo "no game files in $home/.local/share/tovix"; ls -la "$home/.local/share/tovix"; exit 1; }
  (cd "$root" && find . | sort) | diff "$work/installed" - || { echo "the game wrote into the installed folders"; exit 1; }
}
if [ "$has_service" = 1 ]; then
  chmod 755 "$work"
  run_game_as "" "$work/home"
  [ "$(id -u)" = 0 ] && run_game_as nobody "$work/home-user"
fi

dpkg_own --remove tovix >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
dpkg_own --purge tovix >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; exit 1; }
left=$(cd "$root" && find . -mindepth 1)
[ -z "$left" ] || { echo "left after the purge:"; echo "$left"; exit 1; }
echo "package ok: $(basename "$deb")"
