# Sourced by the scripts that build a library for Windows from Debian's
# source package: apt fetches it from a list of our own in .deps/apt (the
# machine's apt sources are left as they are) and checks it against
# Debian's keys.
#
#   debian_source_update                   # reads Debian's source lists
#   debian_source_fetch [--or-newer] PACKAGE VERSION DIR
#       unpacks PACKAGE's source of VERSION into DIR and prints the version;
#       with --or-newer, when Debian no longer serves VERSION (a security fix
#       replaced it), the newest of this release that it serves instead
#
# Debian's release, its updates and its security fixes: a package the
# machine has installed from any of them has its source there.

debian_source_apt="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/.deps/apt"
debian_source_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$debian_source_apt"
  -o "Dir::State::Lists=$debian_source_apt/lists")

debian_source_update() {
  mkdir -p "$debian_source_apt/lists/partial"
  cat >"$debian_source_apt/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get "${debian_source_opts[@]}" update
}

debian_source_fetch() {
  local newer=false
  if [ "$1" = --or-newer ]; then newer=true; shift; fi
  local package="$1" version="$2" dir="$3" v
  local -a versions=("$version")
  if $newer && ! apt-cache "${debian_source_opts[@]}" showsrc "$package" | grep -q -x "Version: $version"; then
    versions=()
    for v in $(apt-cache "${debian_source_opts[@]}" showsrc "$package" | sed -n 's/^Version: //p' | sort -u -V -r); do
      if dpkg --compare-versions "$v" gt "$version"; then versions+=("$v"); fi
    done
    echo "Debian no longer has $package $version; trying ${versions[*]}" >&2
  fi
  for v in "${versions[@]}"; do
    if (cd "$dir" && apt-get "${debian_source_opts[@]}" source "$package=$v" >&2); then
      echo "$v"
      return 0
    fi
    rm -rf "${dir:?}"/*
  done
  echo "apt fetched no source of $package" >&2
  return 1
}
