# Debian packages for the scripts, sourced by scripts/setup, scripts/windows and
# scripts/windows-deps:
#   as_root COMMAND...              runs COMMAND as root: itself when root, else through sudo
#   install_missing WHO PACKAGE...  installs those PACKAGEs that are not installed yet (quiet when
#                                   none is missing); on failure shows apt's own output, names the
#                                   packages still missing and returns 1. WHO starts its messages.
# apt waits up to five minutes for a lock that another install holds.

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "needs root to run: $*; run it as root, or install sudo" >&2
    return 1
  fi
}

package_installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing_packages() {
  local package
  for package in "$@"; do
    package_installed "$package" || echo "$package"
  done
}

install_missing() {
  local who=$1 log
  shift
  local missing
  mapfile -t missing < <(missing_packages "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "$who: installing ${missing[*]}" >&2
  log=$(mktemp)
  if as_root apt-get -o DPkg::Lock::Timeout=300 update -qq >"$log" 2>&1 &&
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -qq \
      --no-install-recommends "${missing[@]}" >>"$log" 2>&1; then
    rm -f "$log"
    return 0
  fi
  cat "$log" >&2
  rm -f "$log"
  mapfile -t missing < <(missing_packages "${missing[@]}")
  echo "$who: could not install: ${missing[*]:-(apt-get failed, see above)}" >&2
  return 1
}
