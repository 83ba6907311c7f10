#!/usr/bin/env bash
# Starts the client from a build folder: in a window where a display exists,
# headless (with a screenshot) where none does.
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: scripts/run.sh [--help] BINDIR

Starts build products from BINDIR (normally build/bin). With a display
(DISPLAY or WAYLAND_DISPLAY set) the client opens its window; without one
it runs headless for a few seconds of frames and writes a screenshot to
build/last-run.png, and says so.
USAGE
}

case "${1:-}" in
    --help | -h) usage; exit 0 ;;
    "") usage >&2; exit 2 ;;
esac
bin=$1

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/mahjong"
fi
shot="$(dirname "$bin")/last-run.png"
echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset);"
echo "run.sh: running the client headless for 180 frames, screenshot in $shot"
exec "$bin/mahjong" --headless --frames 180 --screenshot "$shot"
