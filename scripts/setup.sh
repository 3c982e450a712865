#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test the game.
set -euo pipefail

packages=(build-essential cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libstb-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  fonts-dejavu-core clang)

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
