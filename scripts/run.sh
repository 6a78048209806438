#!/usr/bin/env bash
# Starts the built client from the staged install tree; the client starts the
# service host Brovin itself when none runs. Without a display both run under
# a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
prog=build/stage/Client/Calvia
if [ ! -x "$prog" ] || [ ! -x build/stage/Server/Brovin ]; then
  echo "build/stage/Client/Calvia or build/stage/Server/Brovin is not built; run scripts/setup.sh first" >&2
  exit 1
fi
cd build/stage/Client
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x900x24" ./Calvia "$@"
fi
exec ./Calvia "$@"
