#!/bin/sh
# Configures and builds one flavour of the project:
#   scripts/build.sh release|asan [TARGET...]
# into build/release or build/asan (ASan and UBSan). JOBS sets the parallelism (default:
# the number of processors, at most 6).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:?usage: scripts/build.sh release|asan [TARGET...]}
shift

case "$flavour" in
    release) options="-DCMAKE_BUILD_TYPE=Release" ;;
    asan) options="-DCMAKE_BUILD_TYPE=RelWithDebInfo -DMETAFILTER_SANITIZE=ON" ;;
    *) echo "build: unknown flavour '$flavour' (release or asan)" >&2; exit 2 ;;
esac

if [ -z "${JOBS:-}" ]; then
    JOBS=$(nproc 2>/dev/null || echo 2)
    [ "$JOBS" -gt 6 ] && JOBS=6
fi

dir="$root/build/$flavour"
# shellcheck disable=SC2086
cmake -S "$root" -B "$dir" $options -DMETAFILTER_TESTS=ON >/dev/null
if [ $# -gt 0 ]; then
    for target in "$@"; do
        cmake --build "$dir" -j "$JOBS" --target "$target"
    done
else
    cmake --build "$dir" -j "$JOBS"
fi
