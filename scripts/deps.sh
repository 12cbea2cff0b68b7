#!/usr/bin/env bash
# Installs the Debian packages the viewer, its tests and its tools need.
# Idempotent: packages already present are skipped; apt-get runs only when
# something is missing (through sudo when not root).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  zlib1g-dev libdeflate-dev libpng-dev libepoxy-dev libsdl2-dev libimgui-dev libegl-dev libgl-dev
  libegl-mesa0 libgl1-mesa-dri libglm-dev libstb-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsquish-dev nlohmann-json3-dev nodejs
  libwebp-dev libgif-dev libimagequant-dev libfontconfig-dev
  fonts-ipafont-mincho fonts-dejavu-core xvfb xauth libxtst-dev
  # The package and its checks: the icon's PNG sizes (rsvg-convert), the
  # .deb's library dependencies (dpkg-shlibdeps reads what file finds), the
  # desktop entry's, AppStream entry's and manual page's own checkers.
  librsvg2-bin dpkg-dev file desktop-file-utils appstream man-db
  clang libclang-rt-14-dev
  # The comparison with Direct3D 9: Wine runs tools/d3d9replay, which
  # MinGW-w64 builds as a 64-bit Windows program.
  wine wine64 g++-mingw-w64-x86-64
  # Exports checked in a real client: Blender imports them headless
  # (tests/export/BlenderImportTest, the colour check); its glTF importer
  # needs numpy, which the blender package does not bring.
  blender python3-numpy
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# npm installs the glTF validator (scripts/gltf-validator.sh); a nodejs that
# brings its own npm needs no package for it.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
