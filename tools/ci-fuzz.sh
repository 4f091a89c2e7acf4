#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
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
  # The fixtures seed every target; a target's own seeds (fuzz/seeds/TARGET) come on top.
  find tests/fixtures "fuzz/seeds/${target#fuzz_}" -type f 2>/dev/null | while IFS= read -r seed; do
    cp "$seed" "$corpus/seed_$(printf '%s' "$seed" | tr '/ ' '__')"
  done
  # -timeout: one input running longer than this is a hang; -rss_limit_mb: a memory blow-up.
  # The reference readers get inputs large enough for @string chains and nested accents to
  # grow (64 KB), and a tighter memory limit, so that the next expansion bomb is found here;
  # -malloc_limit_mb catches a single allocation that asks for too much.
  case "$target" in
    fuzz_references)
      options="-dict=fuzz/references.dict -max_len=65536 -rss_limit_mb=1024 -malloc_limit_mb=256" ;;
    *)
      options="-dict=fuzz/projectfile.dict -rss_limit_mb=2048" ;;
  esac
  echo "== $target: $SECONDS_PER_TARGET s"
  # shellcheck disable=SC2086
  if ! "$BUILD/fuzz/$target" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 $options \
      -artifact_prefix="$artifacts/" -print_final_stats=1 "$corpus"; then
    echo "$target failed; the input is in $artifacts/ (keep it as tests/fixtures/robustness/...)" >&2
    status=1
  fi
done
exit $status
