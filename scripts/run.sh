#!/usr/bin/env bash
# Plays the game on this machine: starts the dev server on free loopback
# ports, points the client at it through a deployment file of this run, and
# stops the server when the client ends.
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: scripts/run.sh [--help] BINDIR [CLIENT OPTION]...

Runs mahjong-devserver and mahjong from BINDIR (make run: the Release build
in build/run/bin). The dev server listens on loopback ports the system
chooses, so a second run beside a first one gets ports of its own; its state
(accounts, rooms) stays in $XDG_DATA_HOME/mahjong/devserver (default
~/.local/share/mahjong/devserver). Each run gets a folder
$XDG_DATA_HOME/mahjong/runs/TIME-PID with the deployment file that points the
client at this run's ports (the repository's config/deployment.ini is only
read), the dev server's log devserver.log and the client's log client.log.

With a display (DISPLAY or WAYLAND_DISPLAY set) the client opens its window
and the game is played there. Without one the client runs headless through
the demonstration script scripts/demo.script, which writes numbered
screenshots into the run's folder; their paths are printed at the end.

The dev server is stopped when the client exits, also on Ctrl-C. Options after
BINDIR go to the client (make run ARGS="--player NAME").
USAGE
}

case "${1:-}" in
    --help | -h) usage; exit 0 ;;
    "") usage >&2; exit 2 ;;
esac
bin=$(cd "$1" && pwd)
shift
repo=$(cd "$(dirname "$0")/.." && pwd)

for program in mahjong mahjong-devserver; do
    if [ ! -x "$bin/$program" ]; then
        echo "run.sh: no $program in $bin (build first: make run builds it)" >&2
        exit 1
    fi
done

data=${XDG_DATA_HOME:-$HOME/.local/share}/mahjong
run=$data/runs/$(date +%Y%m%d-%H%M%S)-$$
mkdir -p "$data/devserver" "$run"

server=
cleanup() {
    if [ -n "$server" ] && kill -0 "$server" 2>/dev/null; then
        kill -TERM "$server" 2>/dev/null || true
        wait "$server" 2>/dev/null || true
        echo "run.sh: dev server stopped"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The server also dies with this script when the script is killed outright
# (no trap runs then), where setpriv can ask for that.
deathsig=()
if command -v setpriv >/dev/null && setpriv --pdeathsig TERM true 2>/dev/null; then
    deathsig=(setpriv --pdeathsig TERM --)
fi
"${deathsig[@]}" "$bin/mahjong-devserver" --ephemeral --data-dir "$data/devserver" --config "$repo/config/deployment.ini" \
    >"$run/devserver.address" 2>"$run/devserver.log" &
server=$!
address=
for _ in $(seq 1 100); do
    address=$(head -n 1 "$run/devserver.address" 2>/dev/null || true)
    case "$address" in *'}') break ;; esac
    if ! kill -0 "$server" 2>/dev/null; then
        echo "run.sh: the dev server did not start; its log:" >&2
        cat "$run/devserver.log" >&2
        exit 1
    fi
    sleep 0.1
done
logon_port=$(sed -n 's/.*"logon_port":\([0-9]*\).*/\1/p' <<<"$address")
http_port=$(sed -n 's/.*"http_port":\([0-9]*\).*/\1/p' <<<"$address")
if [ -z "$logon_port" ] || [ -z "$http_port" ]; then
    echo "run.sh: the dev server named no ports within 10 seconds (it printed: '$address')" >&2
    exit 1
fi
"$repo/scripts/deployment-for-ports.sh" "$repo/config/deployment.ini" "$http_port" "$logon_port" \
    "$run/deployment.ini"
echo "run.sh: dev server on 127.0.0.1, logon port $logon_port, HTTP port $http_port (pid $server)"
echo "run.sh: this run's folder: $run"

# The build folder holds no assets: the client reads the repository's.
client=("$bin/mahjong" --assets "$repo/assets" --config "$run/deployment.ini")
status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: opening the client's window"
    "${client[@]}" "$@" 2> >(tee "$run/client.log" >&2) || status=$?
else
    echo "run.sh: no display found (DISPLAY and WAYLAND_DISPLAY are unset);"
    echo "run.sh: running the demonstration script headless: $repo/scripts/demo.script"
    (cd "$run" && "${client[@]}" --headless --script "$repo/scripts/demo.script" "$@" 2>"$run/client.log") ||
        status=$?
    shots=$(find "$run" -maxdepth 1 -name '*.png' | sort)
    if [ -n "$shots" ]; then
        echo "run.sh: screenshots:"
        sed 's/^/    /' <<<"$shots"
    else
        echo "run.sh: no screenshots were written"
    fi
    if [ "$status" -ne 0 ]; then
        echo "run.sh: the demonstration failed (status $status); the client's log says why:" >&2
        grep -E 'Script failed|mahjong:' "$run/client.log" >&2 || tail -n 20 "$run/client.log" >&2
    fi
fi
echo "run.sh: logs: $run/client.log, $run/devserver.log"
exit "$status"
