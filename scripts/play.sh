#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
# The build's progress and errors show on the terminal (standard error).
"$root/scripts/build.sh" release glurbgame >/dev/null
cd "$root"
exec "$root/build/glurbgame" "$@"
