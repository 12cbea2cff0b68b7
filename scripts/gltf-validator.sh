#!/usr/bin/env bash
# Installs the Khronos glTF validator (pinned) under the build folder with npm
# when it is not there yet, then validates the given files with Debian's
# nodejs. Exit 1 when a file has an error or a warning.
# usage: scripts/gltf-validator.sh [--install-only] FILE...
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
version=2.0.0-dev.3.10
dir="${QORIN_GLTF_VALIDATOR_DIR:-$here/../build/gltf-validator}"
if [ ! -f "$dir/node_modules/gltf-validator/package.json" ] ||
   ! grep -q "\"version\": \"$version\"" "$dir/node_modules/gltf-validator/package.json"; then
  mkdir -p "$dir"
  npm install --no-audit --no-fund --prefix "$dir" "gltf-validator@$version" >/dev/null
fi
if [ "${1:-}" = "--install-only" ]; then exit 0; fi
exec node "$here/gltf-validate.mjs" "$dir" "$@"
