#!/usr/bin/env bash
# Installs an existing build two ways for the install tests, building nothing:
#   OUT/prefix     cmake --install BUILD --prefix OUT/prefix --strip
#   OUT/deb-root   the Debian package cpack makes from BUILD (OUT/package/),
#                  unpacked with dpkg-deb -x; its control fields in OUT/control
# and prints the time each step took and the package's size.
#   scripts/stage-install.sh BUILD OUT
set -euo pipefail
build="$(cd "$1" && pwd)"
out="$2"
rm -rf "$out"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

seconds() { date +%s.%N; }
t0=$(seconds)
cmake --install "$build" --prefix "$out/prefix" --strip >"$out/install.log"
t1=$(seconds)
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out/package" >"$out/cpack.log"
t2=$(seconds)
# cpack's own staging copy is not needed once the package exists.
rm -rf "$out/package/_CPack_Packages"
debs=("$out"/package/qorinview_*.deb)
deb="${debs[0]}"
dpkg-deb -x "$deb" "$out/deb-root"
dpkg-deb -f "$deb" >"$out/control"
t3=$(seconds)

awk -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" -v size="$(stat -c %s "$deb")" -v name="$(basename "$deb")" 'BEGIN {
  printf "cmake --install: %.1f s\ncpack: %.1f s, %s %.1f MB\ndpkg-deb -x: %.1f s\n", b - a, c - b, name, size / 1e6, d - c }'
