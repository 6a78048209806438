#!/usr/bin/env bash
# What the side-by-side end-to-end runs rely on, checked from inside a
# namespace made by isolated.sh: a process list, System V IPC and mount
# table of its own, e2e_reaper as the first process, a fresh /tmp, none of
# the host's processes in sight, and an orphan that ends being reaped, not
# left as a zombie that would still read as running.
#
#   isolation-check.sh REAPER     exit 77 (skipped) where no namespace is made
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
if [ "${1:-}" != --inside ]; then
  HOST_NS="$(readlink /proc/self/ns/pid) $(readlink /proc/self/ns/ipc) $(readlink /proc/self/ns/mnt)"
  export HOST_NS
  bash "$HERE/isolated.sh" "${1:?reaper}" "$HERE/isolation-check.sh" --inside || exit $?
  # The same from a tree that lies under the machine's /tmp, in a folder
  # whose name holds a space: the run still finds its reaper, its script and
  # its files there, and /tmp holds nothing else.
  tree=$(mktemp -d "/tmp/atelon e2e.XXXXXX")
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/build dir/bin"
  cp "$1" "$tree/build dir/bin/e2e_reaper"
  cp "$HERE/isolated.sh" "$HERE/isolation-check.sh" "$tree/"
  echo kept >"$tree/build dir/marker"
  bash "$tree/isolated.sh" "$tree/build dir/bin/e2e_reaper" "$tree/isolation-check.sh" --inside "$tree/build dir"
  exit $?
fi
[ "${ATELON_E2E_ISOLATED:-}" = 1 ] || { echo "isolation: no namespace on this machine, skipped"; exit 77; }
fail() {
  echo "isolation: FAILED: $*" >&2
  exit 1
}

read -r host_pid host_ipc host_mnt <<<"$HOST_NS"
[ "$(readlink /proc/self/ns/pid)" != "$host_pid" ] || fail "the host's PID namespace"
[ "$(readlink /proc/self/ns/ipc)" != "$host_ipc" ] || fail "the host's IPC namespace"
[ "$(readlink /proc/self/ns/mnt)" != "$host_mnt" ] || fail "the host's mount namespace"
[ "$(cat /proc/1/comm)" = e2e_reaper ] || fail "the first process is $(cat /proc/1/comm), not e2e_reaper"
# Only the folders of this run's own tree (ATELON_E2E_BINDS) are in /tmp.
kept_tree=${2:-}
if [ -n "$kept_tree" ]; then
  [ "$(cat "$kept_tree/marker" 2>/dev/null)" = kept ] || fail "the run's tree $kept_tree is hidden"
  [ -n "${ATELON_E2E_BINDS:-}" ] || fail "no folder of /tmp kept for $kept_tree"
fi
while IFS= read -r entry; do
  [ -n "$entry" ] || continue
  printf '%s\n' "${ATELON_E2E_BINDS:-}" | grep -qxF -- "$entry" || fail "/tmp is not a fresh one: it holds $entry"
done < <(ls -A /tmp)
own=$(readlink /proc/self/ns/pid)
for p in /proc/[0-9]*; do
  ns=$(readlink "$p/ns/pid" 2>/dev/null) || continue
  [ "$ns" = "$own" ] || fail "process ${p#/proc/} ($(cat "$p/comm" 2>/dev/null)) of another namespace is in sight"
done

# The shell that starts it ends at once, so the sleep's parent becomes the
# first process; when the sleep ends it must be reaped.
orphan=$(bash -c 'sleep 0.3 >/dev/null 2>&1 & echo $!')
[ "$(awk '{ print $4 }' "/proc/$orphan/stat" 2>/dev/null || echo 1)" = 1 ] ||
  fail "the orphan's parent is not the first process"
end=$((E2E_WAIT_AT = LINENO, SECONDS + 20))
while [ -e "/proc/$orphan" ]; do
  if [ $SECONDS -ge $end ]; then
    fail "the ended orphan stays as $(awk '{ print $3 }' "/proc/$orphan/stat") (Z: a zombie) after 20s"
  fi
  sleep 0.1
done
echo "isolation: own process list, IPC, mounts and /tmp; orphans reaped"
