#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test the game.
set -euo pipefail

packages=(build-essential cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libstb-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  fonts-dejavu-core clang clang-format libclang-rt-14-dev
  # Right-to-left texts: shaped when the font is baked (fribidi); the picture test's reference
  # rendering (harfbuzz); pkg-config finds both.
  libfribidi-dev libharfbuzz-dev pkg-config
  # The desktop game and its tests in a virtual display.
  libsdl2-dev xvfb xdotool
  # The browser game, its build-time icons, its server and its browser tests.
  emscripten imagemagick python3 chromium)
# node and npm: Debian's, unless a node with its own npm is installed already.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
else
  echo "setup: missing packages. Run this once, then try again:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
