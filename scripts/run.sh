#!/usr/bin/env bash
# Starts the dev server and the client from a build folder: the client in a
# window where a display exists, headless (with a screenshot) where none does.
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: scripts/run.sh [--help] BINDIR

Starts build products from BINDIR (normally build/bin). The dev server
(mahjong-devserver, when it was built) runs in the background for as long
as the client does, its log in BINDIR/../devserver.log and its state in
BINDIR/../devserver-data. With a display (DISPLAY or WAYLAND_DISPLAY set)
the client opens its window; without one it runs headless for 180 frames
(three seconds of the client's time), writes the last frame to
BINDIR/../last-run.png, and says so.
USAGE
}

case "${1:-}" in
    --help | -h) usage; exit 0 ;;
    "") usage >&2; exit 2 ;;
esac
bin=$1
out=$(dirname "$bin")

if [ ! -x "$bin/mahjong" ]; then
    echo "run.sh: no client at $bin/mahjong (build first: make build)" >&2
    exit 1
fi

if [ -x "$bin/mahjong-devserver" ]; then
    "$bin/mahjong-devserver" --data-dir "$out/devserver-data" >"$out/devserver.log" 2>&1 &
    server=$!
    trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true' EXIT
    echo "run.sh: dev server started (pid $server), log in $out/devserver.log"
else
    echo "run.sh: no dev server at $bin/mahjong-devserver; the client starts without one"
fi

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: opening the client's window"
    "$bin/mahjong"
    exit $?
fi
shot="$out/last-run.png"
echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset);"
echo "run.sh: running the client headless for 180 frames, screenshot in $shot"
"$bin/mahjong" --headless --frames 180 --screenshot "$shot"
echo "run.sh: done; the last frame is in $shot"
