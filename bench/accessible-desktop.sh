#!/usr/bin/env bash
# Runs a command on a desktop as a technician with a screen reader has it: Qt on xcb
# under Xvfb, in a D-Bus session of its own with the AT-SPI bus, the accessibility
# bridge on. The bench's window figures run this way with
#   bash bench/accessible-desktop.sh build/bench/quorvel-bench commandline
# (make bench-accessible). Everything it starts ends with the command.
set -euo pipefail
launcher=/usr/libexec/at-spi-bus-launcher
if [ "${1:-}" != --inside ]; then
  for tool in Xvfb dbus-run-session "$launcher"; do
    if ! command -v "$tool" >/dev/null; then
      echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2
      exit 2
    fi
  done
  exec dbus-run-session -- bash "$0" --inside "$@"
fi
shift

# Xvfb picks a free display and writes its number once it takes clients.
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$displayfile" 2>/dev/null &
xvfb=$!
launched=""
cleanup() {
  [ -n "$launched" ] && kill "$launched" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -f "$displayfile"
}
trap cleanup EXIT
for _ in $(seq 200); do
  [ -s "$displayfile" ] && break
  kill -0 "$xvfb" 2>/dev/null || { echo "$0: Xvfb did not start" >&2; exit 2; }
  sleep 0.05
done
[ -s "$displayfile" ] || { echo "$0: Xvfb did not start" >&2; exit 2; }
export DISPLAY=":$(head -n1 "$displayfile")"

# The AT-SPI bus at once, so that the program's bridge finds it when it starts.
"$launcher" --launch-immediately >/dev/null 2>&1 &
launched=$!
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
