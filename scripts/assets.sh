#!/usr/bin/env bash
# Regenerates the pictures and sounds under assets/ with the asset generator
# when its inputs (tools/assetgen: sources and definitions) have changed since
# the committed assets were made. assets/.assetgen-inputs records a digest of
# those inputs; the generated files are committed with it.
set -euo pipefail

usage() {
    cat <<'USAGE'
Usage: scripts/assets.sh [--help] [--check | --force] BUILDDIR

  (no option)  regenerate assets/ with BUILDDIR/bin/assetgen when the
               generator's inputs differ from assets/.assetgen-inputs
  --force      regenerate whatever the record says
  --check      only say whether assets/ is up to date (exit 1 when not)
  --help       print this text and exit
USAGE
}

mode=changed
case "${1:-}" in
    --help | -h) usage; exit 0 ;;
    --check) mode=check; shift ;;
    --force) mode=force; shift ;;
esac
if [ $# -ne 1 ] && [ "$mode" != check ]; then
    usage >&2
    exit 2
fi
build=${1:-}

cd "$(dirname "$0")/.."
record=assets/.assetgen-inputs

# Paths and contents of every tracked input file, in a fixed order (files
# git does not track, such as an editor's leftovers, do not count).
digest=$(git ls-files -- tools/assetgen | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -d' ' -f1)
recorded=$(cat "$record" 2>/dev/null || true)

case "$mode" in
    check)
        if [ "$digest" = "$recorded" ]; then
            exit 0
        fi
        echo "assets.sh: assets/ was made from other generator inputs; run make assets and commit the results" >&2
        exit 1
        ;;
    changed)
        [ "$digest" = "$recorded" ] && exit 0
        echo "assets.sh: the asset generator's inputs changed; regenerating assets/"
        ;;
esac

"$build/bin/assetgen" --out assets
echo "$digest" >"$record"
echo "assets.sh: assets/ regenerated; commit it together with $record"
