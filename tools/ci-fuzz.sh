#!/bin/sh
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehaviorSanitizer) and runs
# each for a minute on a corpus seeded from the test fixtures. A crash, a leak, a sanitizer
# report, a broken property or a hang fails. The input that did it is kept in
# $BUILD/fuzz/artifacts/; copy it to tests/fixtures/robustness/ as a regression fixture.
#
#   LUVE_FUZZ_BUILD     build folder (default build-fuzz)
#   LUVE_FUZZ_SECONDS   seconds per target (default 60)
set -eu
cd "$(dirname "$0")/.."
BUILD="${LUVE_FUZZ_BUILD:-build-fuzz}"
SECONDS_PER_TARGET="${LUVE_FUZZ_SECONDS:-60}"
TARGETS="fuzz_reader fuzz_markup_import fuzz_markup_roundtrip fuzz_references"

cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DLUVE_BUILD_FUZZ=ON -DLUVE_BUILD_TESTS=OFF -DLUVE_BUILD_BENCH=OFF
# shellcheck disable=SC2086
cmake --build "$BUILD" --parallel "$(nproc)" --target $TARGETS

export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

status=0
for target in $TARGETS; do
  corpus="$BUILD/fuzz/corpus/$target"
  artifacts="$BUILD/fuzz/artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  find tests/fixtures -type f | while IFS= read -r seed; do
    cp "$seed" "$corpus/seed_$(printf '%s' "$seed" | tr '/ ' '__')"
  done
  echo "== $target: $SECONDS_PER_TARGET s"
  # -timeout: one input running longer than this is a hang; -rss_limit_mb: a memory blow-up.
  if ! "$BUILD/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048 \
      -dict=fuzz/projectfile.dict -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus"; then
    echo "$target failed; the input is in $artifacts/ (keep it as tests/fixtures/robustness/...)" >&2
    status=1
  fi
done
exit $status
