#!/usr/bin/env bash
# Builds the fuzz targets with clang, writes their seed corpora and runs each target for a
# while, all at once, in the background of one shell:
#
#     scripts/fuzz.sh [SECONDS] [TARGET...]
#
# SECONDS per target (default 180); targets default to all five. BUILD (default
# build-fuzz) is the build directory. Findings (crash-*, leak-*, timeout-*, oom-*, slow-unit-*)
# land in BUILD/fuzz-out/TARGET/, next to each target's log; the corpus grows in
# BUILD/fuzz-corpus/TARGET/. A unit that takes over 10 s is a hang, one that allocates
# over 1 GiB at once or 2 GiB in all is unbounded allocation. A finding does not stop the
# run: each target keeps going in a child process and collects every finding it meets.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
seconds=${1:-180}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(wmf_player emf_player probes load dib)
build=${BUILD:-build-fuzz}

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMETAFILTER_FUZZ=ON \
  -DMETAFILTER_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-6}" --target make_fuzz_seeds $(printf 'fuzz_%s ' "${targets[@]}")

rm -rf "$build/fuzz-seeds"
"$build/fuzz/make_fuzz_seeds" "$build/fuzz-seeds"

seeds_of() {
  case $1 in
    wmf_player) echo wmf ;; emf_player) echo emf ;; probes|load) echo files ;; dib) echo dib ;;
  esac
}

# The targets that take whole files start from the minimized findings too: the players
# play them as they play any input (a file of the other format is refused at once), so a
# finding that only their small canvas reaches is replayed as well.
regressions_of() {
  case $1 in wmf_player|emf_player|probes|load) echo "$repo/fuzz/regressions" ;; esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export LSAN_OPTIONS=suppressions=$PWD/fuzz/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1
pids=()
for t in "${targets[@]}"; do
  out="$build/fuzz-out/$t"
  corpus="$build/fuzz-corpus/$t"
  mkdir -p "$out" "$corpus"
  (cd "$out" && exec "../../fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -malloc_limit_mb=1024 -max_len=65536 -report_slow_units=2 -print_final_stats=1 \
     -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
     "../../fuzz-corpus/$t" "../../fuzz-seeds/$(seeds_of "$t")" $(regressions_of "$t") >"fuzz.log" 2>&1) &
  pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    status=1
    echo "fuzz_${targets[$i]}: finding, see $build/fuzz-out/${targets[$i]}/fuzz.log"
  fi
done
for t in "${targets[@]}"; do
  findings=$(find "$build/fuzz-out/$t" -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' | wc -l)
  slow=$(find "$build/fuzz-out/$t" -name 'slow-unit-*' | wc -l)
  printf '%-12s %s findings, %s slow units; %s\n' "$t" "$findings" "$slow" "$(grep -E '^#[0-9]+' "$build/fuzz-out/$t/fuzz.log" | tail -1)"
  # Crashes, leaks, hangs and unbounded allocations fail the run; slow units only report.
  [ "$findings" -eq 0 ] || status=1
done
exit $status
