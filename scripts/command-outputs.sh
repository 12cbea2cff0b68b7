#!/usr/bin/env bash
# Runs every command of a qorinview build over a game folder (the demo game
# by default) and writes each command's stdout, stderr and exit code, and
# every picture it writes, into OUTDIR. Two builds' folders compared with
# `diff -r` show whether a change altered any command's output.
#   scripts/command-outputs.sh QORINVIEW OUTDIR [GAME]
set -uo pipefail
exe=$(realpath "$1")
out=$(realpath -m "$2")
game=$(realpath "${3:-build/demo-game}")
mkdir -p "$out"
n=0
run() {
  n=$((n + 1))
  local name
  name=$(printf '%03d' "$n")
  (cd "$out" && "$exe" "$@" >"$name.out" 2>"$name.err"; echo "$?" >"$name.code")
  printf '%s\n' "$*" >"$out/$name.cmd"
}

characters=(
  "--human 010001320101023203050C000102010501010101033200320000,0=6001:1:0,1=6001:1:3,2=6001:1:0,3=6001:1:6,4=6001:1:0,5=1:1:0,6=2:1:0,7=3:1:0,8=4:1:0,9=4:1:0"
  "--human 04000132070203320A1428000004021402020202013201320106,0=6002:1:0,1=6002:1:1,2=6002:1:0,3=6002:2:5,4=6002:1:0,6=2:1:0,7=3:1:0,8=4:1:0"
  "--demihuman 1001,0=1:1:0,1=1:1:2,2=1:1:0,3=1:1:0,4=1:1:0"
  "--monster 1:1:1" "--weapon 101:1:1:4" "--monster 1:1:1:3"
  "--enpc 1000168" "--enpc 1000169" "--enpc 1000170" "--enpc 1000171" "--enpc 1"
  "--bnpc 1" "--bnpc 2" "--bnpc 3" "--mount 1" "--minion 1"
)

run help
run key chara/common/texture/-tile_d.tex
run key exd/root.exl
run cat --game "$game" chara/common/texture/-tile_d.tex
run cat --game "$game" no/such/file.tex
for sheet in ENpcResident ENpcBase BNpcBase Mount Companion Item Stain ModelChara; do
  run sheet --game "$game" "$sheet"
done
run sheet --game "$game" ENpcResident 1000168 0
run sheet --game "$game" NoSuchSheet
for c in "${characters[@]}"; do
  # shellcheck disable=SC2086
  run describe --game "$game" $c
  # shellcheck disable=SC2086
  run render --game "$game" $c --out "r$n.png" --size 256x256
done
# shellcheck disable=SC2086
run render --game "$game" ${characters[0]} --out anim.png --size 200x300 --anim cbbm_atk1 --time 0.5 --yaw 0.7 --pitch 0.2 --distance 3
# shellcheck disable=SC2086
run render --game "$game" ${characters[1]} --out dance.png --size 256x256 --anim cbem_dance01_2lp --time 1.25
# The debug output of whole frames, trace lines included.
# shellcheck disable=SC2086
run --trace render --game "$game" ${characters[0]} --out trace-human.png --size 128x128
# shellcheck disable=SC2086
run --trace render --game "$game" ${characters[3]} --out trace-monster.png --size 128x128
run pose --game "$game" chara/human/c0101/skeleton/base/b0001/skl_c0101b0001.sklb
run pose --game "$game" chara/monster/m0001/skeleton/base/b0001/skl_m0001b0001.sklb \
  --pap chara/monster/m0001/animation/a0001/bt_common/resident/monster.pap --anim cbnm_id0 --time 0.3
for shpk in character.shpk skin.shpk hair.shpk iris.shpk; do
  run shpk --game "$game" "$shpk"
  run shpk --game "$game" "$shpk" --disasm vs 0
  run shpk --game "$game" "$shpk" --glsl ps 0
done
cat >"$out/quad.vs.asm" <<'ASM'
vs_2_0
dcl_position v0
dcl_texcoord v1
mov oPos, v0
mov oT0, v1
ASM
cat >"$out/quad.ps.asm" <<'ASM'
ps_2_0
dcl t0.xy
def c1, 0.25, 0.5, 0.75, 1
mad r0, t0.xyxy, c0, c1
mov oC0, r0
ASM
run shade --vs quad.vs.asm --ps quad.ps.asm --psconst 0=1,0.5,0.25,0 --out shade.png --size 32x32
run info
# Every character taken out as glTF (after the others, so their numbers stay).
for c in "${characters[@]}"; do
  # shellcheck disable=SC2086
  run export --game "$game" $c --out "x$n.glb" --all-anims
done
# shellcheck disable=SC2086
run export --game "$game" ${characters[3]} --out monster.gltf --anim cbbm_atk1
# shellcheck disable=SC2086
run export --game "$game" ${characters[3]} --out bad.glb --anim no_such_animation
