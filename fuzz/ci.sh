#!/bin/sh
# CI: every fuzz target for about 20 seconds over its seed corpus, all at once.
set -e
cd "$(dirname "$0")/.."
KESTRAN_FUZZ_JOBS=${KESTRAN_FUZZ_JOBS:-$(nproc)} exec ./fuzz/run.sh 20
