#!/bin/sh
# Builds kestran2 and runs it on the bundled demo in a fresh working copy.
set -e
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKESTRAN_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
exec ./examples/demo/run.sh "$(pwd)/build"
