#!/usr/bin/env bash
# vorline against the terminal tools a user would pick instead (dialog --inputbox, whiptail
# --inputbox, less), each on its own pty in the test terminal at 80x25, in one run: wakeups over
# the idle time, processor time, bytes and screen time per action, with the ratios to vorline.
# Tools that are not installed are named as missing.
#
#   bench/compare.sh [-b BUILD_DIR] [--idle-seconds N] [--actions N]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build"
if [[ ${1:-} == -b ]]; then
  build=$(cd "$2" && pwd)
  shift 2
fi
tool="$build/bin/peer_figures"
for needed in "$tool" "$build/bin/vorline" "$build/bin/echo_keys"; do
  if [[ ! -x $needed ]]; then
    echo "compare.sh: $needed is missing; build it first" >&2
    exit 2
  fi
done
exec "$tool" "$@" "$build/bin"
