#!/usr/bin/env bash
# The Windows installer under Wine, on a Windows of its own: a silent
# installation puts both programs under Program Files with a Start menu
# entry and makes the data folder C:\Tolvera\; the installed tolvera-cli.exe
# runs there; the uninstaller takes the programs and leaves the data.
# usage: windows_installer_check.sh Tolvera-<version>-setup.exe work-folder
set -euo pipefail
setup="$1" work="$2"
rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX="$work/wine" WINEDEBUG=-all
unset DISPLAY
trap 'wineserver -k 2>/dev/null || true' EXIT
fail() { echo "windows_installer_check: $*" >&2; exit 1; }
wineboot --init >/dev/null 2>&1
wineserver -w

c="$WINEPREFIX/drive_c"
programs="$c/Program Files/Tolvera"
entry="$c/ProgramData/Microsoft/Windows/Start Menu/Programs/Tolvera.lnk"
wine "$setup" /S >/dev/null 2>&1 || fail "the installer failed"
wineserver -w
for f in tolvera.exe tolvera-cli.exe uninstall.exe; do
  [ -f "$programs/$f" ] || fail "not installed: C:\\Program Files\\Tolvera\\$f"
done
[ -f "$entry" ] || fail "no Start menu entry"
[ -d "$c/Tolvera" ] || fail "no data folder C:\\Tolvera\\"
cmp -s "$programs/tolvera-cli.exe" "$(dirname "$setup")/$(basename "$setup" -setup.exe)/tolvera-cli.exe" ||
  fail "the installed tolvera-cli.exe is not the one packed"

# The installed program works in its data folder.
printf 'kept\r\n' >"$c/Tolvera/mine.txt"
(cd "$c/Tolvera" && wine "C:\\Program Files\\Tolvera\\tolvera-cli.exe" export REGIJE >"$work/export.csv" 2>"$work/export.err") ||
  fail "the installed tolvera-cli.exe did not run: $(cat "$work/export.err")"

wine "C:\\Program Files\\Tolvera\\uninstall.exe" /S >/dev/null 2>&1 || fail "the uninstaller failed"
wineserver -w
[ ! -e "$programs" ] || fail "the uninstaller left $(ls "$programs")"
[ ! -e "$entry" ] || fail "the uninstaller left the Start menu entry"
[ "$(cat "$c/Tolvera/mine.txt" 2>/dev/null)" = $'kept\r' ] || fail "the uninstaller did not leave the data folder alone"
echo "windows_installer_check: installed, ran and uninstalled; the data stayed"
