#!/bin/sh
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -e
cd "$(dirname "$0")"
./scripts/install-deps.sh --tests
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKESTRAN_SANITIZE=ON >/dev/null
cmake --build build-asan -j"$(nproc)"
cd build-asan
# Every test passes in any order: the whole binary once in a shuffled order whose
# seed changes from run to run (KESTRAN_SHUFFLE_SEED fixes it to replay an order).
seed=${KESTRAN_SHUFFLE_SEED:-$(( $(date +%s) % 100000 + 1 ))}
echo "Tests in a shuffled order, seed $seed" \
  "(replay: KESTRAN_SHUFFLE_SEED=$seed ./test.sh, or build-asan/tests/kestran_tests --gtest_shuffle --gtest_random_seed=$seed)"
./tests/kestran_tests --gtest_shuffle --gtest_random_seed="$seed" --gtest_brief=1
ctest --output-on-failure -j"$(nproc)"
