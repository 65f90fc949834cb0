#!/usr/bin/env bash
# Installs the build into a temporary prefix (DESTDIR) and starts the installed configurator
# offscreen with a fresh HOME: it must keep its settings and the user's folders in that home,
# nothing beside itself, and find the shipped languages in the install.
#   installed_run.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$tmp/root" cmake --install "$build" --prefix /usr >/dev/null
program="$tmp/root/usr/bin/Tessel_ModbusTCPs_PROFIBUS"
[ -x "$program" ] || fail "no installed configurator"
home="$tmp/home"
mkdir -p "$home"
config="$home/.config/Tessel_ModbusTCPs_PROFIBUS"
data="$home/.local/share/Tessel_ModbusTCPs_PROFIBUS"

# Whether the process catches SIGTERM (its SigCgt mask has bit 15): the configurator takes up the
# quit request once its window is made, a moment after it made its folders.
catches_quit_request() {
  local mask
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (((0x$mask >> 14) & 1))
}

# Runs the installed configurator as a user whose home is $home until it has made its folders
# (an empty MASTER taken away before is made again at every start) and takes quit requests; then
# asks it to quit as a desktop session does, and waits for its end.
run_installed() {
  rmdir "$data/MASTER" 2>/dev/null || true
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_DATA_DIRS HOME="$home" \
    QT_QPA_PLATFORM=offscreen "$program" &
  local pid=$! waited=0
  until [ -d "$data/MASTER" ] && catches_quit_request "$pid"; do
    kill -0 "$pid" 2>/dev/null || fail "the configurator ended before creating its folders"
    [ $waited -lt 600 ] || { kill "$pid"; fail "no user folders after 60 s"; }
    sleep 0.1
    waited=$((waited + 1))
  done
  kill -TERM "$pid"
  wait "$pid" || fail "the configurator ended with status $? on a quit request"
}

help=$(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" "$program" --help)
grep -q "^Installed mode" <<<"$help" || fail "--help does not say installed mode: $help"
grep -qF "$config/Tessel.xml" <<<"$help" || fail "--help does not name the settings file: $help"
"$build/bin/Tessel_ModbusTCPs_PROFIBUS" --help | grep -q "^Portable mode" ||
  fail "the build tree's configurator is not portable"

# First start: every per-user folder is made, the settings are written on close.
run_installed
for dir in "$data/PROJECTS" "$data/MASTER" "$data/LANGUAGE" "$config"; do
  [ -d "$dir" ] || fail "missing folder $dir"
done
[ -f "$config/Tessel.xml" ] || fail "no Tessel.xml in $config"
grep -q "<language>English</language>" "$config/Tessel.xml" || fail "unexpected settings"
leftovers=$(find "$tmp/root/usr/bin" -mindepth 1 ! -type f)
[ -z "$leftovers" ] || fail "written beside the program: $leftovers"

# A shipped language survives a start: it was found in the install's share folder.
sed -i 's|<language>English</language>|<language>Deutsch</language>|' "$config/Tessel.xml"
run_installed
grep -q "<language>Deutsch</language>" "$config/Tessel.xml" ||
  fail "the shipped language Deutsch was not found: $(cat "$config/Tessel.xml")"
