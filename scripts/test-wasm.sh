#!/bin/sh
# The browser build and its test in a headless Chromium: every sample, the command's
# options, the text and costly fixtures and a share of the corpus (when it is there)
# drawn in the browser and compared pixel for pixel with the native command of
# RELEASE_DIR; a screenshot of the viewer page in build/wasm/viewer.png. Skips, with a message and
# status 0, where emscripten, Chromium or FreeType's source cannot be installed.
#   sh scripts/test-wasm.sh RELEASE_DIR
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
release=${1:?usage: scripts/test-wasm.sh RELEASE_DIR}
started=$(date +%s)

sh "$root/scripts/build-wasm.sh"
status=$?
if [ "$status" -eq 3 ]; then
    echo "wasm: skipped (the browser build's tools cannot be installed here)"
    exit 0
fi
[ "$status" -eq 0 ] || exit 1
cmake --build "$release" --target write_costly_fixtures write_text_fixtures metafilter >/dev/null || exit 1

# Debian's python3, which has Pillow (setup.sh), even where another one comes first.
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
corpus="$root/../shared/corpus/dev/files"
set -- --package "$root/build/wasm/package" --metafilter "$release/metafilter" \
    --fixtures-writer "$release/tests/web/write_costly_fixtures" --samples "$root/examples" \
    --text-fixtures-writer "$release/tests/gdi/text/write_text_fixtures" \
    --viewer "$root/examples/web" --screenshot "$root/build/wasm/viewer.png" --timeout 900
# The package in node too, where node is.
command -v node >/dev/null 2>&1 && set -- "$@" --node "$(command -v node)"
# One corpus file in WASM_CORPUS_STEP (default 8; 1 = all).
[ -d "$corpus" ] && set -- "$@" --corpus "$corpus" --corpus-step "${WASM_CORPUS_STEP:-8}"
"$python" "$root/tests/web/browser_test.py" "$@"
status=$?
# The packed package in a bundler's build (vite, from npm), where npm is.
tarball=$(ls "$root"/build/wasm/metafilter-wasm-*.tgz 2>/dev/null | head -n 1)
if [ -n "$tarball" ]; then
    texts=$(mktemp -d)
    "$release/tests/gdi/text/write_text_fixtures" "$texts" >/dev/null &&
        "$python" "$root/tests/web/bundler_trial.py" --tarball "$tarball" --metafilter "$release/metafilter" \
            --picture "$texts/calibri_em20.wmf" || status=1
    rm -rf "$texts"
fi
echo "wasm: $(($(date +%s) - started)) s"
exit $status
