#!/bin/sh
# Installs what is missing, builds the release and the ASan/UBSan flavours, and runs the
# whole test suite in each. Exits non-zero when any build or test fails.
#   bash scripts/test.sh
set -u

root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${JOBS:-}" ]; then
    JOBS=$(nproc 2>/dev/null || echo 2)
    [ "$JOBS" -gt 6 ] && JOBS=6
fi
export JOBS

sh "$root/scripts/setup.sh" || exit 1

failed=""
run_suite() {
    flavour=$1
    echo "=== $flavour: build"
    if ! sh "$root/scripts/build.sh" "$flavour"; then
        failed="$failed $flavour-build"
        return
    fi
    echo "=== $flavour: tests"
    # ctest prints its summary ("N% tests passed, ...") and the output of failing tests.
    if ! ctest --test-dir "$root/build/$flavour" --output-on-failure --timeout 300 -j "$JOBS"; then
        failed="$failed $flavour-tests"
    fi
}

run_suite release
# Sanitizer reports end the test that triggers them.
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1} \
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1} \
    run_suite asan

# --- Debian packages ------------------------------------------------------------------
# dpkg-buildpackage of the products alone, lintian, then dpkg -i, a conversion, Pillow
# and a thumbnail through the installed packages, and their purge (scripts/deb-test.sh;
# it skips with a message where a tool is missing or not run as root).
echo "=== packages: Debian build, lintian, install and use"
deb_start=$(date +%s)
if ! sh "$root/scripts/deb-test.sh"; then
    failed="$failed packages"
fi
echo "=== packages: $(( $(date +%s) - deb_start )) s"
# -------------------------------------------------------------------------------------

# --- Windows cross build under Wine -------------------------------------------------
# The 32-bit Windows build, its tests under Wine, and the differential run of the
# rendering fixtures against the release build (windows/ci.sh).
echo "=== windows: cross build, tests under Wine, differential run"
if ! sh "$root/windows/ci.sh" "$root/build/release"; then
    failed="$failed windows"
fi
# -------------------------------------------------------------------------------------

# --- Browser build -----------------------------------------------------------------
# The WebAssembly module and npm package, tested in a headless Chromium against the
# release build's command (scripts/test-wasm.sh; skipped where its tools cannot be had).
echo "=== wasm: browser build, tests in headless Chromium"
if ! sh "$root/scripts/test-wasm.sh" "$root/build/release"; then
    failed="$failed wasm"
fi
# -------------------------------------------------------------------------------------

# --- Fuzz smoke -----------------------------------------------------------------------
# Each libFuzzer target for FUZZ_SMOKE_SECONDS (default 30) from its seeds and the
# minimized findings, all at once, when clang is there (scripts/fuzz.sh, build/fuzz).
# A parser that regresses shows up here; long campaigns run scripts/fuzz.sh itself.
smoke=${FUZZ_SMOKE_SECONDS:-30}
if [ "$smoke" != 0 ] && command -v clang++ >/dev/null 2>&1; then
    echo "=== fuzz smoke: ${smoke} s per target"
    rm -rf "$root/build/fuzz/fuzz-out"  # this run's findings only
    if ! BUILD="$root/build/fuzz" bash "$root/scripts/fuzz.sh" "$smoke"; then
        failed="$failed fuzz-smoke"
    fi
else
    echo "=== fuzz smoke: skipped (no clang++, or FUZZ_SMOKE_SECONDS=0)"
fi
# -------------------------------------------------------------------------------------

if [ -n "$failed" ]; then
    echo "test: FAILED:$failed" >&2
    exit 1
fi
echo "test: all suites passed"
