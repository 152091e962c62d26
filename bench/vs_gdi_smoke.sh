#!/bin/sh
# Keeps bench/vs_gdi.py working: runs it on a few files with two plays (or processes) each,
# in its three modes, and checks that every file was played and that its tables were
# printed.
# It judges no time: the figures of so short a run mean nothing.
#   sh bench/vs_gdi_smoke.sh LINUX_BUILD_DIR WIN32_BUILD_DIR FILE...
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
linux=$1
win=$2
shift 2
count=$#
out=${TMPDIR:-/tmp}/vs_gdi_smoke.$$
trap 'rm -f "$out" "$out.tsv"' EXIT
failed=""

expect() {  # expect WHAT PATTERN: the last run printed a line matching PATTERN
    if ! grep -Eq "$2" "$out"; then
        echo "vs_gdi smoke: $1: no line matching '$2' in its output:" >&2
        cat "$out" >&2
        failed="$failed $1"
    fi
}

# Play mode: ours, real GDI under Wine, and the same Linux player again as the "before".
python3 "$root/bench/vs_gdi.py" "$@" --linux "$linux" --windows "$win" --plays 2 \
    --before "$linux/metafilter_play --module $linux/libmetafilter.so" --tsv "$out.tsv" >"$out" 2>&1 ||
    failed="$failed plays(exit $?)"
expect plays "^files played by every player: $count of $count; 2 plays each"
expect plays "^all +$count \\|( +[0-9]+\\.[0-9]+){3} \\|( +[0-9]+\\.[0-9]+){3} \\|( +[0-9]+\\.[0-9]+){3} \\|( +[0-9]+\\.[0-9]+){3} \\| [0-9]+\\.[0-9]+ [0-9]+\\.[0-9]+ [0-9]+\\.[0-9]+$"
expect plays "^per-file ratio ours/gdi"
expect plays "^per-file speed-up before/ours"
if [ "$(cat "$out.tsv" 2>/dev/null | wc -l)" -ne $((count + 1)) ]; then
    echo "vs_gdi smoke: plays: the --tsv file has not one line per file and a header" >&2
    failed="$failed tsv"
fi

# The player against the independent C host.
python3 "$root/bench/vs_gdi.py" "$@" --linux "$linux" --agree --plays 2 >"$out" 2>&1 || failed="$failed agree(exit $?)"
expect agree "^all +$count \\| +[0-9]+\\.[0-9]+ +[0-9]+\\.[0-9]+ \\| [0-9]+\\.[0-9]+$"

# Whole conversions: ours and the same command again as the "before".
python3 "$root/bench/vs_gdi.py" "$@" --linux "$linux" --convert --runs 2 --before-command "$linux/metafilter" \
    --largest 1 >"$out" 2>&1 || failed="$failed convert(exit $?)"
expect convert "^ours +$count files: median +[0-9.]+ ms, mean +[0-9.]+ ms, p95 +[0-9.]+ ms$"
expect convert "^before +$count files: median"
expect convert "^ +[0-9]+x[0-9]+ +raster +[0-9.]+ MB: ours +[0-9.]+ MB"

if [ -n "$failed" ]; then
    echo "vs_gdi smoke: FAILED:$failed" >&2
    exit 1
fi
echo "vs_gdi smoke: all three modes ran over $count files"
