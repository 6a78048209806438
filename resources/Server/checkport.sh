#!/bin/sh
# Prints, in double quotes, the name of the program that holds the given TCP
# or UDP port on this machine; prints nothing when no visible process does.
# Usage: checkport.sh PORT
port="$1"
case "$port" in
  ''|*[!0-9]*) exit 1 ;;
esac
[ "$port" -ge 1 ] 2>/dev/null && [ "$port" -le 65535 ] || exit 1
hex=$(printf '%04X' "$port")

# Column 2 is "address:PORT" in hexadecimal, column 10 the socket inode.
inodes=$(awk -v p=":$hex" 'FNR > 1 && substr($2, length($2) - 4) == p && $10 != "0" { print $10 }' \
  /proc/net/tcp /proc/net/tcp6 /proc/net/udp /proc/net/udp6 2>/dev/null | sort -u)

for inode in $inodes; do
  link=$(find /proc/[0-9]*/fd -maxdepth 1 -lname "socket:\\[$inode\\]" 2>/dev/null | head -n 1)
  [ -n "$link" ] || continue
  pid=${link#/proc/}
  pid=${pid%%/*}
  exe=$(readlink "/proc/$pid/exe" 2>/dev/null)
  if [ -n "$exe" ]; then
    name=${exe##*/}
    name=${name% (deleted)}
  else
    name=$(cat "/proc/$pid/comm" 2>/dev/null)
  fi
  if [ -n "$name" ]; then
    printf '"%s"\n' "$name"
    exit 0
  fi
done
exit 0
