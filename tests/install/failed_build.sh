#!/usr/bin/env bash
# A build that fails is reported as failed: scripts/build ends non-zero with the compiler's own
# message on a build folder whose one source does not compile, and scripts/stage ends non-zero,
# naming the program, where the programs are not built (instead of staging whatever is there).
#   failed_build.sh CHECKOUT
set -euo pipefail
checkout=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$tmp/source"
printf 'cmake_minimum_required(VERSION 3.25)\nproject(Broken CXX)\nadd_executable(broken broken.cpp)\n' \
  >"$tmp/source/CMakeLists.txt"
printf 'int main() { return undeclared_name; }\n' >"$tmp/source/broken.cpp"
cmake -S "$tmp/source" -B "$tmp/build" -G Ninja >/dev/null

status=0
BUILD_DIR="$tmp/build" TESSEL_JOBS=1 "$checkout/scripts/build" >"$tmp/build.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || { cat "$tmp/build.log" >&2; fail "scripts/build ended with 0 on a failed build"; }
grep -q "undeclared_name" "$tmp/build.log" || { cat "$tmp/build.log" >&2; fail "the compiler's message is not shown"; }
echo "scripts/build ended with $status and showed the compiler's message"

status=0
BUILD_DIR="$tmp/build" STAGE_DIR="$tmp/stage" "$checkout/scripts/stage" >"$tmp/stage.log" 2>&1 || status=$?
[ "$status" -ne 0 ] || fail "scripts/stage ended with 0 without programs"
grep -q "Tessel_ModbusTCPs_PROFIBUS is not built" "$tmp/stage.log" || { cat "$tmp/stage.log" >&2; fail "scripts/stage did not name the program"; }
echo "scripts/stage ended with $status and named the missing program"
