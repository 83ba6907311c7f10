#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Idempotent: packages already present are left alone and apt-get runs only
# when something is missing.
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: scripts/install-deps.sh [--help] [--list]

Installs every Debian package the build, the tests and the asset generator
need, when it is missing. Runs apt-get update once, and only when something
must be installed. Uses sudo when not run as root.

  --list   print the package names and exit
  --help   print this text and exit
USAGE
}

packages=(
    build-essential cmake pkg-config clang clang-format python3
    googletest libgmock-dev libgtest-dev libbenchmark-dev
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
    libcurl4-openssl-dev libexpat1-dev rapidjson-dev libsqlite3-dev
    libfontconfig-dev libcpp-httplib-dev libopencore-amrnb-dev libssl-dev
    fonts-wqy-microhei
    openjdk-17-jdk-headless
    espeak-ng lame sox
    xvfb xdotool libx11-dev
)

case "${1:-}" in
    --help | -h) usage; exit 0 ;;
    --list) printf '%s\n' "${packages[@]}"; exit 0 ;;
    "") ;;
    *) echo "install-deps.sh: unknown option '$1' (try --help)" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
fi

echo "install-deps.sh: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
