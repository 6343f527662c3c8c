#!/usr/bin/env bash
# The README's dependency table names every package scripts/setup installs,
# and no package that it does not install.
set -euo pipefail
repo="$1"
installed="$(sed -n '/^packages=(/,/^)/p' "$repo/scripts/setup" | sed -e '1d;$d' -e 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)"
# First column of the table under "## Dependencies", cells split at commas.
named="$(sed -n '/^## Dependencies/,/^## /p' "$repo/README.md" | grep '^| ' | sed -e '1d' -e '/^|---/d' |
  cut -d'|' -f2 | tr ',' '\n' | tr -d ' `' | sed '/^$/d' | sort -u)"
if [ -z "$installed" ] || [ -z "$named" ]; then
  echo "no packages found in scripts/setup or in the README's table"
  exit 1
fi
missing="$(comm -23 <(echo "$installed") <(echo "$named"))"
extra="$(comm -13 <(echo "$installed") <(echo "$named"))"
[ -z "$missing" ] || echo "installed by scripts/setup, not in the README's dependency table: $(echo $missing)"
[ -z "$extra" ] || echo "in the README's dependency table, not installed by scripts/setup: $(echo $extra)"
[ -z "$missing$extra" ]
