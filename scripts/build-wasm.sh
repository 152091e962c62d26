#!/bin/sh
# Builds the browser flavour with emscripten into build/wasm: the WebAssembly module and
# its npm package (build/wasm/package; packed into build/wasm when npm is there).
#   sh scripts/build-wasm.sh
# Exits 3 (a skip) where emscripten or FreeType's source cannot be had (setup-wasm.sh).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
JOBS=${JOBS:-3}
deps="$root/build/wasm-deps"
out=$(sh "$root/scripts/setup-wasm.sh" "$deps") || exit $?
freetype=$(printf '%s\n' "$out" | tail -n 1)

# emscripten's tools need the JavaScript modules of Debian's node packages, which a node
# from elsewhere does not look for.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

dir="$root/build/wasm"
emcmake cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DMETAFILTER_FREETYPE_SOURCE_DIR="$freetype" >/dev/null
cmake --build "$dir" -j "$JOBS" --target metafilter_web
sh "$root/web/package/assemble.sh" "$dir/web" "$dir/package"
if command -v npm >/dev/null 2>&1; then
    (cd "$dir" && npm pack --silent ./package >/dev/null) && echo "build-wasm: $(ls "$dir"/*.tgz)"
fi
