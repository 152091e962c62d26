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
for f in index.js index.d.ts engine.js error.js worker.js README.md; do
    cp "$here/$f" "$out/$f"
done
cp "$built/metafilter.mjs" "$built/metafilter.wasm" "$out/"
version=$(sed -n 's/^project(metafilter VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
sed "s/@VERSION@/$version/" "$here/package.json.in" > "$out/package.json"

# Each font file of the table, from the fonts of the installed packages.
files=$(grep -o '"[A-Za-z0-9_-]*\.ttf"' "$root/platform/gdi/text/font_files_table.cpp" | tr -d '"' | sort -u)
packages=""
for file in $files; do
    path=$(find /usr/share/fonts /usr/share/wine/fonts -name "$file" -type f 2>/dev/null | head -n 1)
    if [ -z "$path" ]; then
        echo "assemble: $file is not installed; text asking for it draws with a stand-in" >&2
        continue
    fi
    cp "$path" "$out/fonts/$file"
    package=$(dpkg-query -S "$path" 2>/dev/null | sed -n '1s/:.*//p')
    case " $packages " in *" $package "*) ;; *) packages="$packages $package" ;; esac
done
mkdir -p "$out/fonts/licences"
for package in $packages; do
    if [ -f "/usr/share/doc/$package/copyright" ]; then
        cp "/usr/share/doc/$package/copyright" "$out/fonts/licences/$package.copyright"
    fi
done
