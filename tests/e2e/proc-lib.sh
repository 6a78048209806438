# Process, port and wait helpers of the end-to-end runs and the bench
# scripts. The sourcing script defines fail (its message and exit).

# TERM, then KILL after a bound; a child of this shell is reaped.
stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Until PID ends (its status in WAIT_STATUS), or the bound (seconds): 1 then.
wait_exit() {
  local pid=$1 bound=$2
  local end=$((SECONDS + bound))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
  WAIT_STATUS=0
  wait "$pid" || WAIT_STATUS=$?
  return 0
}

# Until FILE holds a line matching the extended regex, or the bound
# (seconds); with a PID, fails as soon as that process has ended without it.
wait_line() {
  local file=$1 pattern=$2 bound=$3 pid=${4:-}
  local end=$((SECONDS + bound))
  while [ $SECONDS -lt $end ]; do
    if [ -f "$file" ] && grep -Eq -- "$pattern" "$file"; then
      return 0
    fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      grep -Eq -- "$pattern" "$file" 2>/dev/null && return 0
      fail "the process ended before \"$pattern\" appeared in $(basename "$file")"
    fi
    sleep 0.1
  done
  fail "no \"$pattern\" in $(basename "$file") within ${bound}s"
}

# A TCP port that nothing on this machine listens on or uses, and that this
# script has not picked before.
used_ports() {
  local sl local_address rest
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | while read -r sl local_address rest; do
    [ "$sl" = "sl" ] && continue
    echo $((16#${local_address##*:}))
  done | sort -u
}
PICKED=""
free_port() {
  local used port
  used=$(used_ports)
  while :; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    grep -qx "$port" <<<"$used" && continue
    grep -qw "$port" <<<"$PICKED" && continue
    PICKED="$PICKED $port"
    echo "$port"
    return
  done
}

# The median of the numbers on standard input, one per line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
