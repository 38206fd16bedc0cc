#!/bin/sh
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) in build-fuzz and runs
# them for SECONDS each over their seed corpus, several at a time.
#   fuzz/run.sh SECONDS [target...]      targets: language_file, font, ... (default: all)
# KESTRAN_FUZZ_JOBS: targets run in parallel (default 4). Inputs that found new
# paths are kept in build-fuzz/corpus/<target>/, findings go to
# build-fuzz/findings/<target>/, the output of each run to build-fuzz/logs/<target>.log.
# Exits with 1 when any target found a crash, leak, undefined behaviour or hang.
set -e
if [ $# -lt 1 ]; then
  echo "usage: fuzz/run.sh SECONDS [target...]" >&2
  exit 2
fi
SECONDS_EACH=$1
shift
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(dirname "$HERE")
BUILD="$ROOT/build-fuzz"
JOBS=${KESTRAN_FUZZ_JOBS:-4}

echo "fuzz: configuring $BUILD (clang, libFuzzer, ASan + UBSan)"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKESTRAN_SANITIZE=ON -DKESTRAN_FUZZ=ON -DKESTRAN_TESTS=OFF >/dev/null
# The build takes minutes: each source folder is named as its compiling starts,
# each target as it is done; the whole output goes to build-fuzz/logs/build.log.
mkdir -p "$BUILD/logs"
{ cmake --build "$BUILD" -j"$(nproc)" 2>&1; echo $? >"$BUILD/logs/build.status"; } |
  tee "$BUILD/logs/build.log" | awk '
    { step = $0; sub(/\].*/, "]", step); gsub(/ /, "", step) }
    /Building (CXX|C) object/ {
      source = $NF; sub(/^.*\.dir\//, "", source)
      if (source ~ /\//) sub(/\/[^\/]*$/, "", source); else source = "fuzz"
      if (source != folder) { folder = source; print "fuzz: " step " compiling " folder; fflush() }
    }
    /Built target/ { print "fuzz: " step " built " $NF; fflush() }'
if [ "$(cat "$BUILD/logs/build.status")" != 0 ]; then
  echo "fuzz: the build failed, see $BUILD/logs/build.log:"
  grep -E "error|Error" "$BUILD/logs/build.log" | head -n 20
  exit 1
fi

if [ $# -eq 0 ]; then
  set -- $(cd "$HERE/corpus" && ls)
fi
for target in "$@"; do
  if [ ! -x "$BUILD/fuzz/fuzz_$target" ] || [ ! -d "$HERE/corpus/$target" ]; then
    echo "fuzz/run.sh: no target $target (fuzz/fuzz_$target.cpp and fuzz/corpus/$target/)" >&2
    exit 2
  fi
  mkdir -p "$BUILD/corpus/$target" "$BUILD/findings/$target"
  rm -f "$BUILD/logs/$target.status"
done

# One target: its working corpus first (new inputs are written there), then the seeds.
export BUILD HERE SECONDS_EACH
printf '%s\n' "$@" | xargs -P "$JOBS" -I{} sh -c '
  target={}
  "$BUILD/fuzz/fuzz_$target" -max_total_time="$SECONDS_EACH" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$BUILD/findings/$target/" \
    "$BUILD/corpus/$target" "$HERE/corpus/$target" >"$BUILD/logs/$target.log" 2>&1
  echo $? >"$BUILD/logs/$target.status"
' || true

failed=0
for target in "$@"; do
  status=$(cat "$BUILD/logs/$target.status" 2>/dev/null || echo "?")
  runs=$(sed -n "s/^stat::number_of_executed_units: *//p" "$BUILD/logs/$target.log" | tail -n 1)
  if [ "$status" = 0 ]; then
    echo "fuzz $target: ok, ${runs:-?} runs in ${SECONDS_EACH}s"
  else
    echo "fuzz $target: FAILED (status $status), see $BUILD/logs/$target.log"
    grep -E "^(==[0-9]+==ERROR|SUMMARY|.*runtime error|artifact_prefix|Test unit written)" \
      "$BUILD/logs/$target.log" | head -n 8
    failed=1
  fi
done
exit $failed
