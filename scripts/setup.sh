#!/usr/bin/env bash
# Installs every Debian package the project needs, then configures and builds
# the whole tree into build/ (staged install tree in build/stage/).
# Safe to run again: apt-get skips what is installed, the build is incremental.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  qtbase5-dev qtbase5-dev-tools qttools5-dev-tools qtmultimedia5-dev libqt5svg5-dev qttranslations5-l10n
  libqt5multimedia5-plugins gstreamer1.0-plugins-good
  libqt5sql5-sqlite
  libboost-thread-dev libboost-system-dev libboost-date-time-dev libboost-dev
  libssl-dev libsqlite3-dev libsqlcipher-dev libxml2-dev
  libcjson-dev libjsoncpp-dev libeasyloggingpp-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth imagemagick xdotool x11-utils
  wrk
  libxcb1-dev
  libudev-dev
  libjpeg62-turbo-dev
  fonts-wqy-microhei
  tzdata
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR="${BUILD_DIR:-build}"
# The same flags as CI's test build, so that a developer's own build fills the compiler cache
# that CI's run in a fresh clone reads (the cache keys are relative to the checkout). The
# objects carry no debug information: it is about a third of the compile time of the Qt- and
# Boost-heavy sources, and the test programs link without it. For a build to debug, pass
# CMAKE_EXTRA_ARGS="-DATELON_DEBUG_INFO=full" (and another BUILD_DIR, to keep this one warm).
DEFAULT_ARGS="-DATELON_DEBUG_INFO=none -DATELON_SPLIT_DWARF=OFF -DATELON_STRIP_TEST_DEBUG=ON"
# shellcheck disable=SC2086
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  ${CMAKE_EXTRA_ARGS-$DEFAULT_ARGS}
cmake --build "$BUILD_DIR" -j"$(nproc)"
