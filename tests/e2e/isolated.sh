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
#   isolated.sh REAPER --program PROGRAM ARG...   (a program, not a script:
#                                                 the Brovin program tests)
#
# ATELON_E2E_ISOLATED is set to 1 inside the namespace; ATELON_E2E_SHARED=1
# runs the script without one.
set -u
reaper=${1:?reaper}
shift
run=(bash)
if [ "${1:-}" = --program ]; then
  shift
  run=()
fi
# The tmpfs is mounted only after checking that this is another mount table
# than the caller's (private, so nothing propagates back): /tmp of the
# machine is never covered. A tree that lies under /tmp (the checkout, the
# build, the script, the reaper) stays in sight: before the mount the shell
# stands in the machine's /tmp, and each such folder is bound back from there
# into the fresh one, at the same path (by its path relative to the shell's
# folder, which mount must not resolve to /tmp: that now names the new one).
host_mounts=$(readlink /proc/self/ns/mnt)
# The first folder below /tmp of every path the run is given (one a line);
# the run reads the list as ATELON_E2E_BINDS.
keep=""
[ -z "${ATELON_E2E_SCREENSHOTS:-}" ] || mkdir -p "$ATELON_E2E_SCREENSHOTS"
for p in "$reaper" "$@" "${ATELON_TEST_TMP:-}" "${ATELON_E2E_SCREENSHOTS:-}" "$PWD"; do
  [ -n "$p" ] || continue
  case "$p" in /*) ;; *) p="$PWD/$p" ;; esac
  real=$(realpath -m -- "$p" 2>/dev/null) || continue
  case "$real" in
    /tmp/?*)
      top=${real#/tmp/}
      top=${top%%/*}
      case "
$keep
" in *"
$top
"*) ;; *) keep="$keep${keep:+
}$top" ;; esac
      ;;
  esac
done
export ATELON_E2E_BINDS="$keep"
namespace=(unshare --pid --fork --mount --mount-proc --propagation private --ipc --kill-child=TERM --
  sh -c 'set -f; here=$(pwd); [ "$(readlink /proc/self/ns/mnt)" != "$0" ] && cd /tmp &&
         mount -t tmpfs -o mode=1777,size=256m atelon-e2e-tmp /tmp || exit 1
         IFS="
"
         for top in $ATELON_E2E_BINDS; do
           mkdir -p "/tmp/$top" && mount --no-canonicalize --bind "./$top" "/tmp/$top" || exit 1
         done
         cd "$here" 2>/dev/null || cd /
         exec "$@"' "$host_mounts")
if [ -z "${ATELON_E2E_SHARED:-}" ] && [ -x "$reaper" ] && "${namespace[@]}" true 2>/dev/null; then
  export ATELON_E2E_ISOLATED=1
  # The parent's end (a ctest time-out) terminates the namespace's first
  # process, which passes it to the script.
  exec "${namespace[@]}" "$reaper" "${run[@]}" "$@"
fi
echo "e2e: no namespace of its own for this run; other runs are waited for"
unset ATELON_E2E_ISOLATED
exec "${run[@]}" "$@"
