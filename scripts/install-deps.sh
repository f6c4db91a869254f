#!/usr/bin/env bash
# Installs the Debian 12 packages that are missing: what building and playing need, and with
# --tests also what the test suite and the packaging checks need. Does nothing when all are there.
# As a user other than root it installs through sudo; without sudo it says what to run as root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libopenmpt-dev zlib1g-dev libenet-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev
  openmpt123 imagemagick tmux clang-format
  desktop-file-utils appstream man-db lintian xvfb x11-utils
  clang-14 libclang-rt-14-dev
)
for arg in "$@"; do
  case $arg in
    --tests) packages+=("${test_packages[@]}") ;;
    *) echo "usage: install-deps.sh [--tests]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

install=(apt-get install -y --no-install-recommends "${missing[@]}")
echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive "${install[@]}"
elif command -v sudo >/dev/null 2>&1; then
  # sudo clears the environment: the setting goes through as part of the command.
  sudo apt-get update
  sudo DEBIAN_FRONTEND=noninteractive "${install[@]}"
else
  echo "These packages need installing as root, and sudo is not there. Run this, then try again:" >&2
  echo "  su -c 'apt-get update && DEBIAN_FRONTEND=noninteractive ${install[*]}'" >&2
  exit 1
fi
