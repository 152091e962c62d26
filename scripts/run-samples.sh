#!/bin/sh
# Installs what is missing, builds the command, and runs it on the bundled samples:
# `metafilter info` on each, then `metafilter convert` of each to out/<name>.png.
#   bash scripts/run-samples.sh
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
sh "$root/scripts/setup.sh"
sh "$root/scripts/build.sh" release metafilter_cli

metafilter="$root/build/release/metafilter"
mkdir -p "$root/out"
status=0
for sample in "$root"/examples/*.wmf "$root"/examples/*.emf; do
    "$metafilter" info "$sample" || status=1
done
for sample in "$root"/examples/*.wmf "$root"/examples/*.emf; do
    name=$(basename "$sample")
    "$metafilter" convert "$sample" "$root/out/$name.png" || status=1
done
[ $status -eq 0 ] && echo "run-samples: pictures are in out/"
exit $status
