#!/usr/bin/env bash
# The Windows programs are whole as they are: no DLL they load comes from
# the build's own libraries (the compiler's, zlib's, Qt's, libpq's, OpenSSL's),
# which a bare Windows has not and the installer does not bring; only
# Windows' own.
#   windows_programs_bring_no_dll.sh OBJDUMP FOLDER... -- PROGRAM...
set -euo pipefail
objdump="$1"
shift
folders=()
while [ "$1" != -- ]; do folders+=("$1"); shift; done
shift
bad=0
for program in "$@"; do
  for dll in $("$objdump" -p "$program" | sed -n 's/^\s*DLL Name: //p' | sort -u); do
    found="$(find "${folders[@]}" -iname "$dll" 2>/dev/null | head -n 1)"
    if [ -n "$found" ]; then
      echo "$(basename "$program") loads $dll, which the build brings ($found)"
      bad=1
    fi
  done
done
exit "$bad"
