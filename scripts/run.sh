#!/usr/bin/env bash
# Starts the built service host from the staged install tree. Without a
# display it runs under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
prog=build/stage/Server/Brovin
if [ ! -x "$prog" ]; then
  echo "$prog is not built; run scripts/setup.sh first" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$prog" "$@"
fi
exec "$prog" "$@"
