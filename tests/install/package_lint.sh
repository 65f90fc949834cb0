#!/usr/bin/env bash
# Builds the Debian package from the build and judges it as a Debian packager would: lintian finds
# no error and no warning, the three programs carry Debian's hardening (hardening-check), and the
# package, its changelog, its manual pages and the programs' --version all name the one version.
# Skips (status 77) when lintian is not installed; hardening-check is left out with a message when
# devscripts is not.
#   package_lint.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
command -v lintian >/dev/null || { echo "SKIP: lintian is not installed (scripts/setup installs it)"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 ||
  { cat "$tmp/cpack.log" >&2; fail "cpack"; }
deb=$(ls "$tmp"/*.deb)

# Errors and warnings fail; the info tags that remain are explained in the README.
tags=$(lintian --no-tag-display-limit "$deb" 2>&1 | grep -E '^[EW]: ' || true)
[ -z "$tags" ] || fail "lintian: $tags"

root="$tmp/root"
dpkg-deb -x "$deb" "$root"
programs=("$root/usr/bin/Tessel_ModbusTCPs_PROFIBUS" "$root/usr/bin/tessel-cli"
          "$root/usr/libexec/tessel-cx4810/Ser_4810_Update")
if command -v hardening-check >/dev/null; then
  # Control-flow protection is left out: Debian 12's C start files (Scrt1.o, crti.o, crtn.o) carry
  # no IBT/SHSTK mark, so no program linked there has it, Debian's own /usr/bin/dpkg included.
  hardening-check --quiet --nocfprotection "${programs[@]}" >&2 || fail "hardening-check"
else
  echo "hardening-check is not installed (package devscripts): the hardening is not checked"
fi

# One version everywhere.
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version)"
changelog=$(zcat "$root/usr/share/doc/tessel-cx4810/changelog.gz" | head -n 1)
[[ $changelog == "tessel-cx4810 ($version) "* ]] || fail "changelog: $changelog"
for page in "$root"/usr/share/man/man1/*.1.gz; do
  zcat "$page" | grep -m1 '^\.TH' | grep -qF " $version\"" || fail "$(basename "$page") names another version"
done
for program in Tessel_ModbusTCPs_PROFIBUS tessel-cli; do
  shown=$(env -u DISPLAY -u WAYLAND_DISPLAY "$build/bin/$program" --version)
  [ "$shown" = "$program $version" ] || fail "$program --version: $shown"
done
