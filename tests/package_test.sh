#!/usr/bin/env bash
# The Debian package of this build: made, its contents and dependencies checked, lintian run, unpacked into
# a throwaway root, and tovix-sim and the game run from there. Usage: package_test.sh <build dir> <has service 0|1>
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
# The engine's commands load no Qt, so they start at once; the table's run in the program
# installed under libexec.
if objdump -p "$work/root/usr/bin/tovix-sim" | grep -E 'NEEDED +libQt'; then
  echo "tovix-sim loads Qt"; exit 1
fi
out=$("$work/root/usr/bin/tovix-sim" roads --results BP)
grep -q '"mainbox":' <<<"$out" || { echo "tovix-sim roads printed: $out"; exit 1; }

# The installed game plays at once: with a fresh HOME, no TOVIX_HOME_URL and no service running, it
# makes the user's service data folder, starts the package's tovix-service (found on PATH, as
# /usr/bin is), reads its configuration, and stops the service when the player closes the login window.
if [ "$has_service" = 1 ]; then
  free_port() {
    local port
    for _ in $(seq 50); do
      port=$((20000 + RANDOM % 40000))
      (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || { echo "$port"; return 0; }
    done
    return 1
  }
  port=$(free_port)
  home=$work/home
  data=$home/.local/share/tovix-service
  mkdir -p "$home"
  env -u TOVIX_HOME_URL -u TOVIX_GAME_FOLDER -u TOVIX_CONFIG_FOLDER -u XDG_DATA_HOME -u XDG_CONFIG_HOME \
    HOME="$home" TOVIX_LOCAL_SERVICE_PORT="$port" PATH="$work/root/usr/bin:$PATH" QT_QPA_PLATFORM=xcb \
    "$work/root/usr/games/tovix" >"$work/game.log" 2>&1 &
  game=$!
  login=
  for _ in $(seq 600); do
    login=$(xdotool search --all --onlyvisible --pid "$game" --name "로그인" 2>/dev/null | head -1) || true
    [ -n "$login" ] && break
    kill -0 "$game" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$login" ] || { kill "$game" 2>/dev/null || true; echo "the game showed no login window"; cat "$work/game.log"; exit 1; }
  [ -f "$data/service.conf" ] || { kill "$game"; echo "no service data folder in $data"; exit 1; }
  # The service writes its access log a quarter second at a time.
  for _ in $(seq 50); do
    grep -q "GET /listbox4.txt 200" "$data/access.log" && break
    sleep 0.1
  done
  grep -q "GET /listbox4.txt 200" "$data/access.log" || { kill "$game"; echo "the game read no configuration"; exit 1; }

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
    kill "$game"; echo "the game did not end when its login window closed"; cat "$work/game.log"; exit 1
  fi
  wait "$game" || { echo "the game ended with status $?"; cat "$work/game.log"; exit 1; }
  grep -q "tovix-service: stopped" "$data/service.log" || { echo "the service was not stopped"; exit 1; }
  if pgrep -f -- "--data $data" >/dev/null; then
    echo "a service was left running on $data"; exit 1
  fi
fi
echo "package ok: $(basename "$deb")"
