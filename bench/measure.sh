#!/usr/bin/env bash
# Whole-process figures of a full-screen program in a terminal: start-up time, processor time and
# wakeups per second while it idles (goal: under 1 % of one core, a few wakeups a second), and the
# time from a key written to the terminal to the first byte of the redrawn screen.
#
#   bench/measure.sh [-b BUILD_DIR] [PROCESS_FIGURES_OPTION...] [PROGRAM [ARGUMENT...]]
#
# PROGRAM defaults to the echo_keys test program; a bare name is looked up in BUILD_DIR/bin
# (BUILD_DIR defaults to build). Options go to process_figures: --idle-seconds N, --key BYTES,
# --keys N, --ready TEXT, --env NAME=VALUE. Examples:
#   bench/measure.sh
#   bench/measure.sh -b build-release --key '\e[B' vorline
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
if [[ ${1:-} == -b ]]; then
  build=$(cd "$2" && pwd)
  shift 2
fi
tool="$build/bin/process_figures"
if [[ ! -x $tool ]]; then
  echo "measure.sh: $tool is missing; build the process_figures target first" >&2
  exit 2
fi
options=()
while [[ $# -gt 0 && $1 == --* ]]; do
  options+=("$1" "$2")
  shift 2
done
program=${1:-echo_keys}
[[ $# -gt 0 ]] && shift
if [[ $program != */* ]]; then
  program="$build/bin/$program"
fi
exec "$tool" "${options[@]}" "$program" "$@"
