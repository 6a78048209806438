#!/usr/bin/env bash
# Runs load.sh in a PID, IPC and mount namespace of its own (as the
# end-to-end runs do, through tests/e2e/isolated.sh with e2e_reaper as its
# first process): Brovin's same-name guard and load.sh's check then see only
# this run's programs, so the figures can be taken while other Brovins run
# on the machine. The run's temporary tree lies under the build folder
# (LOAD_TMP), not on the namespace's small /tmp.
#
#   bench/load/isolated-load.sh [BUILD_DIR]     (default: build; load.sh's
#                                               LOAD_* settings pass through)
#
# Needs e2e_reaper and load_echo_server built, and the whole tree for the
# install. A benchmark, not a test: nothing here runs in CI.
set -euo pipefail

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:-$SOURCE/build}" && pwd)
REAPER="$BUILD/tests/e2e/e2e_reaper"
[ -x "$REAPER" ] || { echo "load: build e2e_reaper first" >&2; exit 1; }
export TMPDIR="${LOAD_TMP:-$BUILD/load-tmp}"
mkdir -p "$TMPDIR"
exec bash "$SOURCE/tests/e2e/isolated.sh" "$REAPER" "$SOURCE/bench/load/load.sh" "$BUILD"
