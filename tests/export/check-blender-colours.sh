#!/usr/bin/env bash
# Every demo character drawn by `qorinview render` and, from the same camera,
# its exported .glb imported into Blender (headless, Workbench showing the
# texture colours): on the pixels both cover, the median CIELAB difference
# once each client pixel is brought to the viewer pixel's brightness (see
# blender_colours.py). Fails when a character's median is above THRESHOLD.
#   tests/export/check-blender-colours.sh QORINVIEW QORIN_DEMO THRESHOLD [baked|raw]
# Prints one line per character: NAME<TAB>MEDIAN<TAB>PIXELS COMPARED.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
qorinview="$(realpath "$1")"
demo="$(realpath "$2")"
threshold="$3"
materials="${4:-baked}"
size=256
command -v blender >/dev/null || { echo "blender is not installed" >&2; exit 1; }
# QORIN_COLOUR_PICTURES=DIR keeps the pictures (vN: the viewer's, bN: Blender's).
if [ -n "${QORIN_COLOUR_PICTURES:-}" ]; then
  work="$(realpath -m "$QORIN_COLOUR_PICTURES")"
  mkdir -p "$work"
else
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
fi
"$demo" "$work/game" >/dev/null
cases="$work/cases.tsv"
: >"$cases"
n=0
while IFS=$'\t' read -r name kind argument; do
  n=$((n + 1))
  # The idle the viewer falls back to, by its order of names.
  anim=""
  for idle in cbnm_id0 cbbm_id0 cbbw_id0 cbnw_id0; do
    if (cd "$work" && "$qorinview" export --game "$work/game" "--$kind" "$argument" --anim "$idle" \
          --materials "$materials" --out "$work/c$n.glb" >/dev/null 2>&1); then
      anim="$idle"
      break
    fi
  done
  [ -n "$anim" ] || { echo "$name: no idle animation exported" >&2; exit 1; }
  (cd "$work" && "$qorinview" describe --game "$work/game" "--$kind" "$argument" >"$work/c$n.json")
  # The camera in front of the bounds' middle, far enough for the whole height.
  distance=$(python3 -c 'import json,math,sys; b=json.load(open(sys.argv[1]))["bounds"]
h=max(b["max"][1]-b["min"][1], b["max"][0]-b["min"][0], 0.2)
print(round(0.6*h/math.tan(math.radians(15))+max(b["max"][2],0), 3))' "$work/c$n.json")
  (cd "$work" && "$qorinview" render --game "$work/game" "--$kind" "$argument" --anim "$anim" --time 0 \
      --distance "$distance" --size "${size}x$size" --transparent --out "$work/v$n.png" >/dev/null)
  printf '%s\t%s\t%s\n' "$name" "$n" "$distance" >>"$cases"
done < <("$demo" --characters)

python3 - "$cases" "$work" "$size" >"$work/cases.json" <<'PY'
import json, sys
cases, work, size = sys.argv[1], sys.argv[2], int(sys.argv[3])
out = []
for line in open(cases):
    name, n, distance = line.rstrip("\n").split("\t")
    b = json.load(open(f"{work}/c{n}.json"))["bounds"]
    y = (b["min"][1] + b["max"][1]) * 0.5  # the frame's target height
    d = float(distance)
    out.append({"name": name, "glb": f"{work}/c{n}.glb", "viewer": f"{work}/v{n}.png", "out": f"{work}/b{n}.png",
                "size": size, "eye": [0.0, y, d], "target": [0.0, y, 0.0], "far": 2 * d + 10})
json.dump(out, sys.stdout)
PY
blender -b --factory-startup -noaudio --python "$here/blender_colours.py" -- "$work/cases.json" "$work/results.json" \
  >"$work/blender.log" 2>&1 || { cat "$work/blender.log" >&2; exit 1; }
python3 - "$work/results.json" "$threshold" <<'PY'
import json, sys
results, threshold = json.load(open(sys.argv[1])), float(sys.argv[2])
failed = False
for name, r in results.items():
    median = r["median"]
    print(f"{name}\t{'none' if median is None else f'{median:.2f}'}\t{r['pixels']}")
    if median is None or r["pixels"] < 200 or median > threshold:
        failed = True
sys.exit(1 if failed else 0)
PY
