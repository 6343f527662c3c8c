#!/usr/bin/env bash
# The real tolvera.exe under Wine with its own Windows platform, on a virtual
# X server, used from the keyboard alone as a user would: start it, open
# "Regije" from the menu "Podaci", enter a region, leave through "&Izlaz".
# The region is then in the data file (tolvera-cli.exe export).
# usage: windows_program_smoke.sh tolvera.exe tolvera-cli.exe work-folder
# With TOLVERA_SMOKE_SHOTS naming a folder, the screen after each step is
# kept there (X window dumps: `convert shot.xwd shot.png`).
set -euo pipefail
program="$1" cli="$2" work="$3"
mkdir -p "$work"
data="$(mktemp -d "$work/data.XXXXXX")"
log="$data/wine.log"
# A Windows of its own, apart from the one the other tests run in at once.
export WINEPREFIX="$work/wine" WINEDEBUG=-all
unset DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1
  wineserver -w
fi

xvfb=""
cleanup() {
  [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$data"
}
trap cleanup EXIT
fail() {
  echo "windows_program_smoke: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    xwd -root -silent >"$work/smoke-failed.xwd" 2>/dev/null && echo "the screen then: $work/smoke-failed.xwd" >&2
  fi
  [ ! -s "$log" ] || { echo "--- Wine's output:" >&2; tail -n 30 "$log" >&2; }
  exit 1
}

exec 4>"$data/display"
Xvfb -displayfd 4 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$data/display" ] && break; sleep 0.1; done
[ -s "$data/display" ] || fail "the X server did not start"
export DISPLAY=":$(head -n 1 "$data/display")"

(cd "$data" && exec wine "$program") >"$log" 2>&1 &
pid=$!
frame="$(timeout 120 xdotool search --sync --onlyvisible --name '^Tolvera$' | head -n 1)" ||
  fail "the window \"Tolvera\" did not open"
xdotool mousemove --window "$frame" 200 200
xdotool windowfocus --sync "$frame" 2>/dev/null || true
sleep 2

shots=0
shot() { # shot NAME: the screen now, when shots are asked for
  [ -n "${TOLVERA_SMOKE_SHOTS:-}" ] || return 0
  shots=$((shots + 1))
  xwd -root -silent >"$TOLVERA_SMOKE_SHOTS/$shots-$1.xwd"
}
keys() { # keys KEY...: pressed one after another, with time for the program
  for k in "$@"; do
    xdotool key --delay 100 "$k"
    sleep 0.4
  done
}
# Alt alone goes to the menu bar; "Podaci" is the second menu, "Regije" its
# second item.
shot started
keys alt Right Down Down Return
sleep 2
shot list
# Insert adds a region (its code is given), Enter goes on to the name.
keys Insert
sleep 2
keys Return
xdotool type --delay 120 "Posavina"
sleep 0.5
shot form
keys alt+u
sleep 2
shot saved
# "&Izlaz" under "&Setovanje", the first menu.
keys alt Down
shot menu
keys i
for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then fail "the program did not end after \"&Izlaz\""; fi
wait "$pid" || fail "the program ended with an error"
pid=""

regions="$(cd "$data" && wine "$cli" export REGIJE 2>&1)" || fail "tolvera-cli.exe export REGIJE failed: $regions"
case "$regions" in
  *Posavina*) ;;
  *) fail "the region entered is not in the file; export REGIJE gave: $regions" ;;
esac
grep -q "BrowseREGIJE" "$data/Tolvera1.INI" || fail "Tolvera1.INI has no placement of the list \"Regije\""
