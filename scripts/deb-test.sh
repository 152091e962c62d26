#!/bin/sh
# Builds the Debian packages from a copy of the tree, checks them with lintian, installs
# them with dpkg, uses what they installed (the command converts a sample, Pillow opens
# one, gdk-pixbuf's thumbnailer draws one through the installed loader) and removes them
# again, so that the rest of the tests see the build trees only.
#   sh scripts/deb-test.sh        (as root; JOBS sets the build's parallelism)
# Skips, exit 0 with a message, where a tool is missing or our packages were installed
# before (they are left alone).
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
work=$root/build/deb
packages="metafilter-pixbuf-loader python3-metafilter metafilter libmetafilter-dev libmetafilter0.1"

skip() { echo "deb test: skipped: $*"; exit 0; }
fail() { echo "deb test: FAILED: $*" >&2; exit 1; }
now() { date +%s; }

[ "$(id -u)" -eq 0 ] || skip "dpkg -i needs root"
for tool in dpkg-buildpackage dh lintian gdk-pixbuf-thumbnailer; do
    command -v "$tool" >/dev/null 2>&1 || skip "no $tool"
done
for p in $packages; do
    if dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
        skip "$p is installed on this machine already"
    fi
done

# The tree as it is checked out (with edits not committed yet), without build trees.
rm -rf "$work"
mkdir -p "$work/src"
if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
    (cd "$root" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) |
        tar -xf - -C "$work/src" || fail "cannot copy the tree"
else
    (cd "$root" && tar --exclude='./build*' --exclude=./out -cf - .) | tar -xf - -C "$work/src" ||
        fail "cannot copy the tree"
fi

start=$(now)
echo "deb test: dpkg-buildpackage (log: $work/build.log)"
(cd "$work/src" && DEB_BUILD_OPTIONS="nocheck noddebs parallel=${JOBS:-4}" dpkg-buildpackage -us -uc -b) \
    >"$work/build.log" 2>&1 || { tail -40 "$work/build.log"; fail "dpkg-buildpackage"; }
built=$(now)
ls "$work"/*.deb
changes=$(ls "$work"/*.changes)

# Errors fail the test; warnings and the rest are shown.
lintian --fail-on error --tag-display-limit 0 "$changes" >"$work/lintian.log" 2>&1
lintian_status=$?
cat "$work/lintian.log"
[ "$lintian_status" -eq 0 ] || fail "lintian reports errors"
linted=$(now)

installed=""
remove() {
    if [ -n "$installed" ]; then
        # shellcheck disable=SC2086
        dpkg --purge $packages >"$work/purge.log" 2>&1 || { cat "$work/purge.log"; echo "deb test: purge failed" >&2; }
    fi
}
trap remove EXIT
trap 'exit 1' INT TERM HUP
installed=yes
# shellcheck disable=SC2046
dpkg -i $(for p in $packages; do ls "$work/${p}_"*.deb; done) >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "dpkg -i"; }

use=$work/use
mkdir -p "$use"
sample=$work/src/examples/shapes.wmf
emf=$work/src/examples/shapes.emf
cd "$use" || fail "no $use"
env -u METAFILTER_MODULE /usr/bin/metafilter convert "$sample" "$use/shapes.png" ||
    fail "the installed command cannot convert $sample"
env -u METAFILTER_MODULE -u PYTHONPATH /usr/bin/python3 - "$emf" "$use/shapes.png" <<'PYTHON' || fail "Pillow"
import sys
import metafilter
import metafilter.pillow
from PIL import Image
assert metafilter.__file__.startswith("/usr/lib/python3/dist-packages/"), metafilter.__file__
with Image.open(sys.argv[1]) as im:
    im.load()
    assert im.size[0] > 0 and im.getextrema() != ((255, 255),) * 3, "a blank picture"
with Image.open(sys.argv[2]) as png:
    assert png.size == metafilter.render(sys.argv[1].replace(".emf", ".wmf")).size
print(f"deb test: Pillow opened {sys.argv[1]} ({im.size[0]} x {im.size[1]}) with metafilter {metafilter.__version__}")
PYTHON
cache=$(pkg-config --variable=gdk_pixbuf_cache_file gdk-pixbuf-2.0 2>/dev/null)
[ -n "$cache" ] && ! grep -q pixbufloader-metafilter "$cache" && fail "the loader cache ($cache) does not name the loader"
env -u METAFILTER_MODULE gdk-pixbuf-thumbnailer -s 64 "$emf" "$use/thumbnail.png" ||
    fail "gdk-pixbuf-thumbnailer"
/usr/bin/python3 -c "
from PIL import Image
im = Image.open('$use/thumbnail.png')
assert max(im.size) <= 64 and im.getextrema() != ((255, 255),) * 3, im.size
print('deb test: thumbnail', im.size[0], 'x', im.size[1])" || fail "the thumbnail"
used=$(now)

remove
installed=""
[ -n "$cache" ] && grep -q pixbufloader-metafilter "$cache" && fail "the loader cache names the removed loader"
[ -e /usr/bin/metafilter ] && fail "/usr/bin/metafilter is left after the purge"
echo "deb test: build $((built - start)) s, lintian $((linted - built)) s, install and use $((used - linted)) s"
echo "deb test: passed"
