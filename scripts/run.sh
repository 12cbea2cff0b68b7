#!/usr/bin/env bash
# Builds the viewer and starts it. Arguments are passed on to qorinview.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
scripts/build.sh
exec build/qorinview "$@"
