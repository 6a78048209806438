#!/usr/bin/env bash
# Runs an end-to-end script in a namespace of its own when the machine
# allows it (as root, or where unprivileged user namespaces are not needed):
# its own process list, so that the programs' same-name guards see only this
# run's programs; its own System V IPC, so that their shared-memory keys
# meet no other run's; and its own mount table with an empty tmpfs on /tmp,
# so that local sockets, lock files and X display locks of one run never
# meet another's. e2e_reaper is the namespace's first process. Where no
# namespace can be made, the script runs as it is and waits for other runs
# itself.
#
#   isolated.sh REAPER SCRIPT ARG...
#
# ATELON_E2E_ISOLATED is set to 1 inside the namespace; ATELON_E2E_SHARED=1
# runs the script without one.
set -u
reaper=${1:?reaper}
shift
# The tmpfs is mounted only after checking that this is another mount table
# than the caller's (private, so nothing propagates back): /tmp of the
# machine is never covered.
host_mounts=$(readlink /proc/self/ns/mnt)
namespace=(unshare --pid --fork --mount --mount-proc --propagation private --ipc --kill-child=TERM --
  sh -c '[ "$(readlink /proc/self/ns/mnt)" != "$0" ] && mount -t tmpfs -o mode=1777,size=256m atelon-e2e-tmp /tmp &&
         exec "$@"' "$host_mounts")
if [ -z "${ATELON_E2E_SHARED:-}" ] && [ -x "$reaper" ] && "${namespace[@]}" true 2>/dev/null; then
  export ATELON_E2E_ISOLATED=1
  # The parent's end (a ctest time-out) terminates the namespace's first
  # process, which passes it to the script.
  exec "${namespace[@]}" "$reaper" bash "$@"
fi
echo "e2e: no namespace of its own for this run; other runs are waited for"
unset ATELON_E2E_ISOLATED
exec bash "$@"
