#!/bin/sh
# The Windows leg of continuous integration:
#   sh windows/ci.sh [LINUX_BUILD_DIR]
# installs mingw-w64 and Wine when missing, cross-builds the 32-bit Windows products into
# build/win32 (or $WIN32_BUILD_DIR), runs their tests under Wine, and runs the differential run over the
# rendering fixtures against the Linux build (default build/release, built here when its
# command or fixture generator is missing), failing when a fixture scores below its
# floors, and a short run of the benchmark against real GDI that checks it still works.
# A failed build stops it; failed tests do not stop the differential run. Exits non-zero
# when anything failed. JOBS sets the parallelism.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
linux=${1:-$root/build/release}
win=${WIN32_BUILD_DIR:-$root/build/win32}
if [ -z "${JOBS:-}" ]; then
    JOBS=$(nproc 2>/dev/null || echo 2)
    [ "$JOBS" -gt 6 ] && JOBS=6
fi

# ---- packages -------------------------------------------------------------------------
packages="g++-mingw-w64-i686 wine wine32:i386 googletest python3 fonts-liberation fonts-liberation2
fonts-crosextra-carlito fonts-crosextra-caladea fonts-dejavu-core fonts-wine"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -n "$missing" ]; then
    if [ "$(id -u)" -eq 0 ]; then sudo=""; elif command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
        echo "windows-ci: missing packages:$missing; run as root" >&2
        exit 1
    fi
    echo "windows-ci: installing$missing"
    $sudo dpkg --add-architecture i386
    $sudo apt-get update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
fi

# ---- cross build and its tests under Wine -----------------------------------------------
echo "=== windows: cross build"
cmake -S "$root" -B "$win" -DCMAKE_TOOLCHAIN_FILE="$root/windows/toolchain-i686-mingw.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DMETAFILTER_TESTS=ON >/dev/null
cmake --build "$win" -j "$JOBS"

echo "=== windows: tests under Wine"
sh "$root/windows/wine-run.sh" --setup-if-needed
failed=""
ctest --test-dir "$win" --output-on-failure --timeout 300 -j "$JOBS" || failed="$failed tests"

# ---- differential run over the rendering fixtures ---------------------------------------
echo "=== windows: differential run over the rendering fixtures"
if [ ! -x "$linux/metafilter" ] || [ ! -x "$linux/tests/fixtures/make_render_fixtures" ]; then
    cmake -S "$root" -B "$linux" -DCMAKE_BUILD_TYPE=Release -DMETAFILTER_TESTS=ON >/dev/null
    cmake --build "$linux" -j "$JOBS" --target metafilter_cli make_render_fixtures
fi
fixtures="$win/fixtures"
rm -rf "$fixtures"
mkdir -p "$fixtures"
"$linux/tests/fixtures/make_render_fixtures" "$fixtures"
python3 "$root/windows/diff_run.py" "$fixtures/fixtures.tsv" --linux "$linux/metafilter" \
    --windows "$win/metafilter.exe" --out "$win/diff-run" --jobs "$JOBS" --floors || failed="$failed diff-run"

# ---- benchmark smoke ----------------------------------------------------------------------
# bench/vs_gdi.py over two of the fixtures, two plays each, in both of its modes: it still
# runs and prints its tables (bench/vs_gdi_smoke.sh; no time is judged).
echo "=== windows: benchmark smoke"
if [ -x "$linux/metafilter_play" ] || cmake --build "$linux" -j "$JOBS" --target metafilter_play; then
    sh "$root/bench/vs_gdi_smoke.sh" "$linux" "$win" "$fixtures/emf_text_charsets.emf" \
        "$fixtures/wmf_brush_shapes.wmf" || failed="$failed bench-smoke"
else
    failed="$failed bench-smoke"
fi

if [ -n "$failed" ]; then
    echo "windows-ci: FAILED:$failed" >&2
    exit 1
fi
echo "windows-ci: all passed"
