#!/usr/bin/env bash
# vorline against the terminal tools a user would pick instead (dialog --inputbox, whiptail
# --inputbox, less), each on its own pty in the test terminal at 80x25, in one run: wakeups over
# the idle time, processor time, bytes and screen time per action, with the ratios to vorline.
# Tools that are not installed are named as missing.
#
#   bench/compare.sh [-b BUILD_DIR] [--idle-seconds N] [--actions N] [--runs N]
#
# A second table gives vorline's single steps (step_figures: first screen, Tab into the remark, a
# search that finds nothing, --version, Backspace, a full repaint) beside a peer's, each taken
# --runs times (default 9), as median and spread.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
if [[ ${1:-} == -b ]]; then
  build=$(cd "$2" && pwd)
  shift 2
fi
tool="$build/bin/peer_figures"
steps="$build/bin/step_figures"
for needed in "$tool" "$steps" "$build/bin/vorline" "$build/bin/echo_keys"; do
  if [[ ! -x $needed ]]; then
    echo "compare.sh: $needed is missing; build it first" >&2
    exit 2
  fi
done
# --runs N is the step table's (how many times each step is taken); the rest is peer_figures'.
runs=9
options=()
while [[ $# -gt 0 ]]; do
  if [[ $1 == --runs ]]; then
    runs=$2
  else
    options+=("$1" "$2")
  fi
  shift 2
done
"$tool" "${options[@]}" "$build/bin"
echo
"$steps" --runs "$runs" "$build/bin"
