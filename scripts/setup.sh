#!/usr/bin/env bash
# Installs, only when missing, the Debian packages that the build and the tests need.
# Idempotent: a machine that has them all is left untouched.
set -euo pipefail
packages=(wine wine64 g++-mingw-w64-x86-64-posix cmake ninja-build xvfb xauth libz-mingw-w64-dev
          x11-apps imagemagick googletest xdotool unzip zip mingw-w64-tools
          clang libclang-rt-dev)  # the last two: the native libFuzzer test only
missing=()
# The replay report's page is checked in a real browser (headless Chromium, about two minutes to install).
packages+=(chromium)
# The suite's JUnit file is read back by a JUnit reader from the npm registry (tests/play): node
# and npm, from Debian when the machine has neither.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  packages+=(nodejs npm)
fi
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "setup: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
