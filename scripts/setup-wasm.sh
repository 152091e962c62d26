#!/bin/sh
# Installs what the browser build needs: the emscripten toolchain, a headless Chromium for
# its tests, and FreeType's source from the Debian archive this machine already uses (the
# same version as the native library, so text comes out the same). Prints where the
# FreeType source is on its last line. Exits 3 (a skip, not a failure) where any of it
# cannot be had.
#   sh scripts/setup-wasm.sh DEPS_DIR
set -eu

deps=${1:?usage: scripts/setup-wasm.sh DEPS_DIR}
mkdir -p "$deps"
deps=$(cd "$deps" && pwd)

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo="sudo -n"
else
    sudo="none"
fi

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

missing=""
for p in emscripten chromium dpkg-dev fontconfig; do
    installed "$p" || missing="$missing $p"
done

# A source entry for each Debian archive entry of this machine: the same addresses and
# suites, read from its own sources files at run time.
source_list=/etc/apt/sources.list.d/metafilter-deb-src.sources
need_sources=no
if ! apt-cache showsrc freetype 2>/dev/null | grep -q '^Package: freetype'; then
    need_sources=yes
fi

if [ -n "$missing" ] || [ "$need_sources" = yes ]; then
    if [ "$sudo" = none ]; then
        echo "setup-wasm: cannot install$missing (or add a source entry) without root" >&2
        exit 3
    fi
    if [ "$need_sources" = yes ]; then
        tmp=$(mktemp)
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "$f" != "$source_list" ] || continue
            # deb822 stanzas signed by the Debian archive key, with their type made deb-src.
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /Signed-By:[^\n]*debian-archive-keyring/ && /Types:[^\n]*deb/ {
                     sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >> "$tmp"
        done
        if [ -f /etc/apt/sources.list ]; then
            # One-line entries: "deb [options] URI SUITE COMPONENTS".
            sed -n 's/^[[:space:]]*deb[[:space:]]/Types: deb-src\n/p' /etc/apt/sources.list |
                awk '/^Types:/ { print; next }
                     { i = 1; if ($1 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                       printf "URIs: %s\nSuites: %s\nComponents:", $i, $(i + 1)
                       for (j = i + 2; j <= NF; j++) printf " %s", $j
                       printf "\n\n" }' >> "$tmp"
        fi
        if [ ! -s "$tmp" ]; then
            rm -f "$tmp"
            echo "setup-wasm: no Debian archive entry in this machine's sources to take a source entry from" >&2
            exit 3
        fi
        $sudo install -m 644 "$tmp" "$source_list"
        rm -f "$tmp"
    fi
    echo "setup-wasm: installing$missing"
    $sudo apt-get update >/dev/null || { echo "setup-wasm: apt-get update failed" >&2; exit 3; }
    if [ -n "$missing" ]; then
        # shellcheck disable=SC2086
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing >/dev/null ||
            { echo "setup-wasm: could not install$missing" >&2; exit 3; }
    fi
fi

# FreeType's source, the version of the installed library, unpacked once.
version=$(dpkg-query -W -f='${Version}' libfreetype6 2>/dev/null || true)
src=$(find "$deps" -maxdepth 1 -type d -name 'freetype-*' 2>/dev/null | head -n 1)
if [ -z "$src" ] || [ ! -f "$deps/freetype.version" ] || [ "$(cat "$deps/freetype.version")" != "$version" ]; then
    rm -rf "$deps"/freetype*
    wanted=freetype
    [ -n "$version" ] && wanted="freetype=$version"
    if ! (cd "$deps" && apt-get source --only-source "$wanted" >/dev/null 2>&1); then
        (cd "$deps" && apt-get source --only-source freetype >/dev/null 2>&1) ||
            { echo "setup-wasm: could not fetch FreeType's source" >&2; exit 3; }
    fi
    echo "$version" > "$deps/freetype.version"
    src=$(find "$deps" -maxdepth 1 -type d -name 'freetype-*' | head -n 1)
fi
echo "$src"
