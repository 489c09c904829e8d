#!/usr/bin/env bash
# The real program under a real X server, worked only by synthesised input:
# dismiss the notice, start a game with 1, move with Q and P, open the menu
# with Esc, choose Exit and answer Yes. It must end with status 0 and leave
# the settings a first run leaves.
set -euo pipefail
programa="$1"
trabajo="$(mktemp -d)"
trap 'kill "${xvfb:-}" "${pid:-}" 2>/dev/null || true; rm -rf "$trabajo"' EXIT

# A display of our own.
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] || { pantalla=":$n"; break; }
done
Xvfb "$pantalla" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$pantalla"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

export XDG_CONFIG_HOME="$trabajo" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb
"$programa" &
pid=$!

paso() { echo "e2e: $*"; }
# Keys go to the window under the pointer: there is no window manager.
paso "the notice"
xdotool search --sync --onlyvisible --name "Quorvane Kelvaro Simulator" >/dev/null
sleep 0.5
xdotool key Return
paso "the device window"
# The program's visible window of the handheld's size, placed by its first
# paint 3 pixels below the top of the screen.
ventana=
for _ in $(seq 200); do
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w")"
    if [ "$WIDTH" = 460 ] && [ "$HEIGHT" = 560 ] && [ "$Y" = 3 ]; then ventana=$w; break 2; fi
  done
  sleep 0.05
done
[ -n "$ventana" ] || { echo "no device window at the top of the screen"; exit 1; }
xdotool mousemove $((X + 230)) $((Y + 282))
sleep 0.3
paso "a game with 1, moves with Q and P"
xdotool keydown 1; sleep 0.2; xdotool keyup 1
sleep 1
for k in q q p q p p p; do xdotool key "$k"; sleep 0.15; done
paso "Exit from the menu"
xdotool key Escape; sleep 0.5
xdotool key Up; sleep 0.2; xdotool key Return; sleep 0.5
xdotool key Return

for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then echo "still running"; exit 1; fi
estado=0; wait "$pid" || estado=$?
pid=
[ "$estado" = 0 ] || { echo "ended with status $estado"; exit 1; }

ini="$trabajo/ZT-Kelv/ZT-Kelv.ini"
cat "$ini"
grep -qx 'Viewed=1' "$ini"
grep -qx 'Use DirectionKeys=-1' "$ini"
# A game dropped by Exit leaves no record.
! grep -q 'GameA' "$ini"
paso "ok"
