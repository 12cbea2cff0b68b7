#!/usr/bin/env bash
# Builds the viewer and starts it. Arguments are passed on to qorinview.
#
# The viewer opens the game folder named by qorintool.ini in the current
# directory (or the default folder) when a game is there. Otherwise it opens
# the demo game that the build writes into build/demo-game, with a settings
# file of its own there: the user's settings file is never written.
# Without a display, the demo's first character is rendered to a PNG instead
# and the PNG's path is printed.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(cd "$root" && scripts/deps.sh && scripts/build.sh)

viewer="$root/build/qorinview"
demo="$root/build/demo-game"
if [ ! -f "$demo/game/qoringame.ver" ]; then
  "$root/build/tools/demo/qorin-demo" "$demo" >/dev/null
fi

# The folder the viewer would take: BASIC/QORNI2DIR of ./qorintool.ini, or
# the default under the Wine prefix's Program Files.
settings_folder() {
  local folder=""
  if [ -f qorintool.ini ]; then
    folder="$(awk -F= '
      /^[[:space:]]*\[/ { section = toupper($0); gsub(/[][[:space:]]/, "", section); next }
      section == "BASIC" && toupper($1) ~ /^[[:space:]]*QORNI2DIR[[:space:]]*$/ {
        sub(/^[^=]*=[[:space:]]*/, ""); sub(/[[:space:]\r]*$/, ""); print; exit }' qorintool.ini)"
  fi
  if [ -z "$folder" ]; then
    folder="${WINEPREFIX:-$HOME/.wine}"
    folder="${folder%/}/drive_c/Program Files/Dravenmoor/Vostrelle Chronicle"
  fi
  printf '%s' "${folder%/}"
}

game_is_valid() {
  [ -f "$1/game/qoringame.ver" ] || [ -f "$1/qorin-eld-bench-character.exe" ] || [ -f "$1/qorin-thalvoren-bench.exe" ]
}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No display: one frame of the demo's first character, headless.
  IFS=$'\t' read -r name kind argument < <("$root/build/tools/demo/qorin-demo" --characters)
  picture="$root/build/demo-render.png"
  "$viewer" render --game "$demo" "--$kind" "$argument" --out "$picture" --time 0.5 --distance 2.2 >/dev/null
  echo "No display: rendered $name from the demo game to $picture"
  echo "$picture"
  exit 0
fi

if game_is_valid "$(settings_folder)"; then
  exec "$viewer" "$@"
fi

echo "No game in $(settings_folder); opening the demo game in $demo"
printf '[BASIC]\nQORNI2DIR=%s/\n' "$demo" > "$demo/qorintool.ini"
cd "$demo"
exec "$viewer" "$@"
