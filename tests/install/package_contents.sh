#!/usr/bin/env bash
# Builds the Debian package from the build and checks it as a distribution would: every file the
# install rules name is in it, its dependencies name the shared libraries the programs link and the
# font the windows are drawn for, and it recommends Qt's translations.
#   package_contents.sh BUILD_DIR
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack"; }
debs=("$tmp"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one package, found: ${debs[*]}"
deb=${debs[0]}

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
missing=0
while read -r path; do
  [ -n "$path" ] || continue
  grep -qxF "./usr/$path" <<<"$contents" || { echo "not in the package: /usr/$path" >&2; missing=1; }
done <"$build/installed-files.txt"
[ $missing -eq 0 ] || fail "files missing from $deb"

depends=$(dpkg-deb -f "$deb" Depends)
for package in libc6 libstdc++6 libqt6widgets6 libpugixml1v5 libcurl4 libmodbus5 \
               qt6-qpa-plugins fonts-liberation2; do
  sed 's/ *([^)]*)//g; s/, */\n/g' <<<"$depends" | grep -qxF "$package" || fail "Depends lacks $package: $depends"
done
[ "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n ] ||
  fail "Recommends is not qt6-translations-l10n: $(dpkg-deb -f "$deb" Recommends)"
