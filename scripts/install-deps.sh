#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Usage: scripts/install-deps.sh [extra packages...]
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libgtest-dev googletest
          arj xvfb xdotool clang libclang-rt-14-dev python3 xfonts-base xfonts-wqy imagemagick openbox
          dpkg-dev lintian man-db mtools dosfstools libimagequant-dev appstream desktop-file-utils
          libdsk-utils libarchive-dev zip 7zip libx11-dev xdg-utils dosbox "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq || true
"${sudo[@]}" apt-get install -y -qq "${missing[@]}" </dev/null
