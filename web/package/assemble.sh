#!/bin/sh
# Puts the npm package together from the build's module and this folder's files, with the
# font files of the table (platform/gdi/text/font_files_table.cpp) taken from the Debian
# font packages installed here, each package's licence beside its fonts.
#   sh web/package/assemble.sh BUILD_WEB_DIR PACKAGE_DIR
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
built=${1:?usage: assemble.sh BUILD_WEB_DIR PACKAGE_DIR}
out=${2:?usage: assemble.sh BUILD_WEB_DIR PACKAGE_DIR}

rm -rf "$out"
mkdir -p "$out/fonts"
for f in index.js index.d.ts engine.js error.js worker.js node.js README.md; do
    cp "$here/$f" "$out/$f"
done
cp "$built/metafilter.wasm" "$out/"
# emscripten's node code in an ES module: require() and __dirname from the options node.js
# gives the module (web/CMakeLists.txt); none of either may be left.
sed -e 's/\([^A-Za-z0-9_$."]\)require(/\1Module["nodeRequire"](/g' -e 's/\([^A-Za-z0-9_$."]\)__dirname\([^A-Za-z0-9_$]\)/\1Module["nodeDirname"]\2/g' \
    "$built/metafilter.mjs" > "$out/metafilter.mjs"
if grep -Eq '(^|[^A-Za-z0-9_$."])(require\(|__dirname([^A-Za-z0-9_$]|$))' "$out/metafilter.mjs"; then
    echo "assemble: metafilter.mjs still calls require() or reads __dirname" >&2
    exit 1
fi
version=$(sed -n 's/^project(metafilter VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
sed "s/@VERSION@/$version/" "$here/package.json.in" > "$out/package.json"

# Each font file of the table: the file fontconfig matches for its family, weight and
# slant, with Wine's font folder added as the native build adds it, so that where two
# versions of a family are installed the package gets the one the native build draws with.
fcconf=$(mktemp)
trap 'rm -f "$fcconf"' EXIT
cat > "$fcconf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig><include ignore_missing="yes">/etc/fonts/fonts.conf</include><dir>/usr/share/wine/fonts</dir></fontconfig>
CONF
entries=$(sed -n 's/^ *{"\([^"]*\)", "\([^"]*\.ttf\)", \([0-9]*\), \(true\|false\)},$/\1|\2|\3|\4/p' \
    "$root/platform/gdi/text/font_files_table.cpp")
printf '%s\n' "$entries" | while IFS='|' read -r family file weight italic; do
    slant=0
    [ "$italic" = true ] && slant=100
    path=$(FONTCONFIG_FILE="$fcconf" fc-match -f '%{file}' "$family:weight=$weight:slant=$slant:scalable=true" 2>/dev/null || true)
    if [ "$(basename "$path")" != "$file" ]; then
        echo "assemble: $family ($file) is not installed; text asking for it draws with a stand-in" >&2
        continue
    fi
    cp "$path" "$out/fonts/$file"
    dpkg-query -S "$path" 2>/dev/null | sed -n '1s/:.*//p' >> "$out/fonts/.packages"
done
packages=$(sort -u "$out/fonts/.packages" 2>/dev/null || true)
rm -f "$out/fonts/.packages"
mkdir -p "$out/fonts/licences"
for package in $packages; do
    if [ -f "/usr/share/doc/$package/copyright" ]; then
        cp "/usr/share/doc/$package/copyright" "$out/fonts/licences/$package.copyright"
    fi
done
