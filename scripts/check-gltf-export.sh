#!/usr/bin/env bash
# Exports every demo character with all its animations as .glb and as .gltf
# and runs the Khronos glTF validator over the files: any error or warning
# fails. usage: scripts/check-gltf-export.sh QORINVIEW QORIN_DEMO
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
qorinview="$(realpath "$1")"
demo="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$demo" "$work/game" >/dev/null
files=()
while IFS=$'\t' read -r name kind argument; do
  for ext in glb gltf; do
    out="$work/out/${name// /_}.$ext"
    mkdir -p "$work/out"
    (cd "$work" && "$qorinview" export --game "$work/game" "--$kind" "$argument" --out "$out" --all-anims >/dev/null)
    files+=("$out")
  done
done < <("$demo" --characters)
"$here/gltf-validator.sh" "${files[@]}"
