#!/usr/bin/env bash
# The real program under a real X server with its key repeat on, worked only
# by synthesised input: dismiss the notice; TIME with Shift and on a French
# layout, where the keys that type a and q are no LEFT and LEFT, and Q held
# while the layout turns French is let go as Q; hold 3 and then 1 for
# seconds on a busy machine (one release each, and no game before 1 is let
# go); a quick double click on LEFT; move with Q and P; open the menu with
# Esc, choose Exit and answer Yes. It must end with status 0 and leave the
# settings a first run leaves, with the record and alarm time as stored.
set -euo pipefail
programa="$1"
trabajo="$(mktemp -d)"
trap 'kill "${xvfb:-}" "${pid:-}" ${carga:-} 2>/dev/null || true; rm -rf "$trabajo"' EXIT

# A display of our own: the server picks a free number and writes it to fd 3.
# It repeats a held key after 500 ms, 30 times a second.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -ardelay 500 -arinterval 33 \
  3>"$trabajo/pantalla" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [ -s "$trabajo/pantalla" ] && break; sleep 0.05; done
pantalla=":$(head -1 "$trabajo/pantalla")"
export DISPLAY="$pantalla"
for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.05; done

# A record and an alarm time stored; the trace shows what reached the handlers.
mkdir -p "$trabajo/ZT-Kelv"
printf '[HiScores]\nGameA=57\n[Alarm]\nHora=7\nMinuto=15\n' > "$trabajo/ZT-Kelv/ZT-Kelv.ini"
traza="$trabajo/traza"
export XDG_CONFIG_HOME="$trabajo" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb KEL_TRAZA=1
"$programa" 2>"$traza" &
pid=$!
falla() { echo "e2e: $*"; grep "ZT-Kelv: " "$traza" | uniq -c | tail -30; exit 1; }
# Trace lines from line $1 on that match $2.
desde() { tail -n +"$(($1 + 1))" "$traza" | grep -c -- "$2" || true; }
lineas() { wc -l <"$traza"; }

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
paso "Shift+3 and the French layout's 3 work TIME, its q LEFT; a held key keeps its code"
n=$(lineas)
xdotool keydown shift+3; sleep 0.1; xdotool keyup shift+3
setxkbmap -layout fr
sleep 0.3
xdotool key quotedbl
# xdotool names a key by what it types on the layout of the moment.
m=$(lineas)
xdotool key a  # at Q's place
sleep 0.2
[ "$(desde "$m" 'tecla abajo 65')" = 1 ] && [ "$(desde "$m" 'tecla abajo 81')" = 0 ] ||
  falla "the French a is LEFT: the new layout was not read"
m=$(lineas)
xdotool key q  # at A's place
sleep 0.2
[ "$(desde "$m" 'tecla abajo 81')" = 1 ] || falla "the French q is no LEFT"
setxkbmap -layout us
sleep 0.3
[ "$(desde "$n" 'tecla abajo 51')" -ge 2 ] || falla "Shift+3 or the French 3 is no TIME key"
[ "$(desde "$n" 'tecla arriba 51')" = 2 ] || falla "Shift+3 or the French 3 not let go as TIME"
n=$(lineas)
xdotool keydown q
sleep 0.2
setxkbmap -layout fr
# Repeats begin 500 ms after the press, on the French layout.
sleep 0.8
xdotool keyup a  # the same key, by what it types now
sleep 0.2
setxkbmap -layout us
sleep 0.3
[ "$(desde "$n" 'tecla abajo 81')" -gt 2 ] || falla "Q held across the layout switch did not repeat as Q"
[ "$(desde "$n" 'tecla arriba 81')" = 1 ] || falla "Q held across the layout switch not let go as Q"
[ "$(desde "$n" 'tecla .* 65')" = 0 ] || falla "Q held across the layout switch turned into A"

paso "3 and 1 held on a busy machine"
for _ in $(seq "$(nproc)"); do timeout 20 sh -c 'while :; do :; done' & carga="${carga:-} $!"; done
n=$(lineas)
xdotool keydown 3; sleep 3; xdotool keyup 3; sleep 0.3
[ "$(desde "$n" 'tecla abajo 51')" -gt 10 ] || falla "3 did not repeat"
[ "$(desde "$n" 'tecla arriba 51')" = 1 ] || falla "3 was let go more than once"
n=$(lineas)
xdotool keydown 1; sleep 3
[ "$(desde "$n" 'tecla abajo 49')" -gt 10 ] || falla "1 did not repeat"
[ "$(desde "$n" 'tecla arriba 49')" = 0 ] || falla "1 was let go while held"
[ "$(desde "$n" 'jugando=1')" = 0 ] || falla "the game started while 1 was held"
kill $carga 2>/dev/null || true
carga=

paso "a double click on LEFT moves twice"
# LEFT's hot spot; the game is armed, so moves only change where it starts.
xdotool mousemove $((X + 59)) $((Y + 479)) click --repeat 2 --delay 90 1
sleep 0.3
xdotool keyup 1
sleep 0.5
grep -q 'tecla arriba 49 char_pos=2 ' "$traza" || falla "the game did not start two places left"
xdotool mousemove $((X + 230)) $((Y + 282))

paso "a game: moves with Q and P"
sleep 1
n=$(lineas)
for k in q p p q; do xdotool key "$k"; sleep 0.15; done
paso "Exit from the menu"
xdotool key Escape; sleep 0.5
# Each line shows where the player stood when its key came: one place left
# for Q, one right for P, before the next key (Esc the last).
donde=$(tail -n +"$((n + 1))" "$traza" | grep -E 'tecla abajo (81|80|27) ' | sed 's/.*char_pos=\([0-9]*\).*/\1/' | tr '\n' ' ')
set -- $donde
[ $# = 5 ] && [ "$2" = $(($1 - 1)) ] && [ "$3" = "$1" ] && [ "$4" = $(($1 + 1)) ] && [ "$5" = "$1" ] ||
  falla "Q and P did not move one place each: $donde"
paso "the player stood at $donde"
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
# A game dropped by Exit leaves the record as it was.
grep -qx 'GameA=57' "$ini"
paso "ok"
