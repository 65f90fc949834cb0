#!/usr/bin/env bash
# The packaging command of the README, run as a new user runs it: in a clone of the checkout's
# last commit (nothing built, nothing left over), `scripts/package`; its package is then judged as
# install.PackagePassesLintian judges the test build's (lintian without error or warning, the
# hardening, one version everywhere).
#   clean_copy_package.sh CHECKOUT
set -euo pipefail
checkout=$1
work=$(mktemp -d /tmp/tessel-clean-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
git clone --quiet "$checkout" "$work/tree"
version=$(sed -n 's/^project(Tessel VERSION \([0-9.]*\).*/\1/p' "$work/tree/CMakeLists.txt")
deb=$(cd "$work/tree" && scripts/package | tail -n 1)
echo "built $(basename "$deb") from a clean copy of $(git -C "$work/tree" rev-parse --short HEAD)"
bash "$work/tree/tests/install/package_lint.sh" "$work/tree/build-package" "$version"
echo "the package from a clean copy passes lintian and hardening-check"
