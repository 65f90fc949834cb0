# The scripts' build step, sourced by scripts/build and scripts/package:
#   build_quietly BUILD_DIR [NINJA_ARGUMENT...]
# builds with TESSEL_JOBS jobs (default: the processors), leaving out ninja's progress lines but
# not the compiler's messages, and returns non-zero when the build fails.
build_quietly() {
  local build=$1
  shift
  if ! cmake --build "$build" -- -j"${TESSEL_JOBS:-$(nproc)}" "$@" |
    { grep -vE '^\[[0-9]+/[0-9]+\] ' || true; }; then
    echo "build failed in $build (the compiler's messages are above)" >&2
    return 1
  fi
}
