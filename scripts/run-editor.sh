#!/usr/bin/env bash
# Starts the editor from the built suite tree; a windowed program needs a display.
set -euo pipefail
suite=${1:-build/suite}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "make run: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); the editor is a windowed program." >&2
  echo "Run it from a desktop session, or under a virtual one: xvfb-run make run" >&2
  exit 1
fi
if [ ! -x "$suite/qelmora" ]; then
  echo "make run: $suite/qelmora was not built" >&2
  exit 1
fi
exec "$suite/qelmora"
