#!/usr/bin/env bash
# Starts the panel on a fresh private storage. With a display it opens the window; without one
# it plays a short scripted tour offscreen and writes snapshots under out/demo/.
set -euo pipefail
cd "$(dirname "$0")/../.."
out=out/demo
mkdir -p "$out"
data=$(mktemp -d "${TMPDIR:-/tmp}/pupitre-demo.XXXXXX")
trap 'rm -rf "$data"' EXIT
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/pupitre --data-dir "$data"
else
  cat > "$data/tour.script" <<SCRIPT
wait 500
snapshot $out/01-first-screen.png
dump $out/01-first-screen.json
quit
SCRIPT
  build/pupitre --offscreen --data-dir "$data" --script "$data/tour.script"
  echo "snapshots written to $out/"
fi
