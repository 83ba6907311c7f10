#!/usr/bin/env bash
# Writes a deployment file that points the client at a dev server on
# loopback ports of this run: a copy of a template (the repository's
# config/deployment.ini) with the configuration server, the logon server,
# the pages and the WeChat API on 127.0.0.1 and the given ports. The
# template is only read.
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: scripts/deployment-for-ports.sh [--help] TEMPLATE HTTP_PORT LOGON_PORT OUTPUT

Copies the deployment file TEMPLATE to OUTPUT with
  [config_server] address = 127.0.0.1:HTTP_PORT
  [logon_server]  address = 127.0.0.1, port = LOGON_PORT
  every http:// address of [pages] and [wechat] on 127.0.0.1:HTTP_PORT
and everything else (the cipher material) unchanged.
USAGE
}

case "${1:-}" in
    --help | -h) usage; exit 0 ;;
esac
if [ $# -ne 4 ]; then
    usage >&2
    exit 2
fi
template=$1 http=$2 logon=$3 output=$4
for port in "$http" "$logon"; do
    if ! [[ "$port" =~ ^[0-9]+$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
        echo "deployment-for-ports.sh: '$port' is no port (1 to 65535)" >&2
        exit 2
    fi
done
if [ ! -r "$template" ]; then
    echo "deployment-for-ports.sh: cannot read $template" >&2
    exit 1
fi

awk -v http="$http" -v logon="$logon" '
    /^[ \t]*\[/ { section = $0; gsub(/[ \t\[\]]/, "", section) }
    section == "config_server" && /^[ \t]*address[ \t]*=/ { print "address = 127.0.0.1:" http; next }
    section == "logon_server" && /^[ \t]*address[ \t]*=/ { print "address = 127.0.0.1"; next }
    section == "logon_server" && /^[ \t]*port[ \t]*=/ { print "port = " logon; next }
    (section == "pages" || section == "wechat") && /^[ \t]*[a-z_]+[ \t]*=[ \t]*http:\/\// {
        sub(/http:\/\/[^\/]*/, "http://127.0.0.1:" http)
    }
    { print }
' "$template" >"$output.tmp"
mv "$output.tmp" "$output"
