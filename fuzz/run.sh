#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each one for
# FUZZ_SECONDS (default 20) on its seed corpus. New inputs the fuzzer finds stay in
# build-fuzz/work/<target>; a crash, a broken property or a hang leaves its input in
# build-fuzz/artifacts/<target>/ and fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${FUZZ_BUILD:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-20}
jobs=${FUZZ_JOBS:-$(nproc)}

CC=${FUZZ_CC:-clang} CXX=${FUZZ_CXX:-clang++} \
  cmake -S fuzz -B "$build" -G Ninja >/dev/null
cmake --build "$build" -j "$jobs"

targets=()
for dir in fuzz/corpus/*/; do
  targets+=("$(basename "$dir")")
done

run_one() {
  local name=$1
  local exe=$build/fuzz_$name
  local work=$build/work/$name
  local artifacts=$build/artifacts/$name
  mkdir -p "$work" "$artifacts"
  if [ ! -x "$exe" ]; then
    echo "no fuzz target built for corpus $name" >"$build/logs/$name.log"
    return 1
  fi
  # The first corpus folder receives new inputs; the seeds in the repository stay as they are.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "fuzz/corpus/$name" \
    >"$build/logs/$name.log" 2>&1
}

mkdir -p "$build/logs"
rm -f "$build"/logs/*.rc
running=0
for name in "${targets[@]}"; do
  ( if run_one "$name"; then echo 0; else echo 1; fi >"$build/logs/$name.rc" ) &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=()
for name in "${targets[@]}"; do
  if [ "$(cat "$build/logs/$name.rc" 2>/dev/null)" = 0 ]; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$name.log" | grep -o '[0-9]*$' || true)
    echo "fuzz $name: ok (${runs:-?} runs in ${seconds}s)"
  else
    failed+=("$name")
    echo "fuzz $name: FAILED, log follows"
    tail -n 60 "$build/logs/$name.log"
  fi
done

echo "fuzz: $(( ${#targets[@]} - ${#failed[@]} )) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (inputs in $build/artifacts/)"
  exit 1
fi
