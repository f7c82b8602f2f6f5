#!/usr/bin/env bash
# Runs the libFuzzer targets for a while each.
#
#   bash scripts/fuzz.sh [-t SECONDS] [-j JOBS] [TARGET...]
#
# Builds the sanitizer build (build-test, as scripts/test.sh configures it)
# when a target is missing, then runs every executable named fuzz_* in its
# bin folder (or only the TARGETs named) for SECONDS each (default 600),
# starting from the seeds in fuzz/corpus/<target>/ and keeping what it finds
# in a scratch corpus under $ZELK_FUZZ_WORK (default /tmp/zelk-fuzz/<target>;
# the repo's seeds are never written). Each target runs from a copy of its
# binary, so the tree can be rebuilt while it runs. A summary line per target
# gives the executions and whether it found anything; crash, leak and timeout
# reproducers land in $ZELK_FUZZ_WORK/<target>/artifacts/. Turn every
# reproducer into a seed (fuzz/corpus/<target>/) and a fix.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=600
jobs=1
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-t SECONDS] [-j JOBS] [TARGET...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build=${ZELK_TEST_BUILD:-build-test}
work=${ZELK_FUZZ_WORK:-/tmp/zelk-fuzz}
src=$(pwd)

if [ ! -d "$build/bin" ] || [ -z "$(ls "$build"/bin/fuzz_* 2>/dev/null)" ] || [ $# -gt 0 ]; then
  if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DZELK_SANITIZE=ON -DZELK_FUZZ=ON -DZELK_WERROR=ON
  fi
  if [ $# -gt 0 ]; then
    cmake --build "$build" -j "${ZELK_JOBS:-3}" --target "$@"
  else
    cmake --build "$build" -j "${ZELK_JOBS:-3}"
  fi
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/bin/fuzz_*; do
    [ -x "$f" ] && targets+=("$(basename "$f")")
  done
fi
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/bin" >&2
  exit 1
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$src/cmake/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
summary=()
for t in "${targets[@]}"; do
  dir=$work/$t
  mkdir -p "$dir/corpus" "$dir/artifacts" "$dir/home/config"
  cp "$build/bin/$t" "$dir/$t.bin"
  seeds=$src/fuzz/corpus/$t
  [ -d "$seeds" ] || seeds=
  echo "== $t: ${seconds}s, log $dir/log.txt"
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")
  rm -f "$dir"/fuzz-*.log
  set +e
  ( cd "$dir" && HOME=$dir/home XDG_CONFIG_HOME=$dir/home/config \
      timeout $((seconds + 120)) "./$t.bin" -max_total_time="$seconds" "${parallel[@]}" \
      -artifact_prefix="$dir/artifacts/" -print_final_stats=1 corpus $seeds ) > "$dir/log.txt" 2>&1
  rc=$?
  set -e
  runs=$(cat "$dir"/log.txt "$dir"/fuzz-*.log 2>/dev/null | grep 'stat::number_of_executed_units' \
         | awk '{s += $2} END {print s + 0}' || true)
  found=$(ls "$dir/artifacts" | wc -l)
  line="$t: $runs executions in ${seconds}s, exit $rc, $found artifact(s)"
  [ "$found" -gt 0 ] && line="$line in $dir/artifacts" && status=1
  [ "$rc" -ne 0 ] && status=1
  summary+=("$line")
  echo "$line"
done
echo
printf '%s\n' "${summary[@]}"
exit $status
