#!/bin/sh
# Runs kestran2 on a working copy of the demo so the repository stays clean.
set -e
BUILD="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$BUILD/demo"
rm -rf "$WORK"
mkdir -p "$WORK"
cp -r "$HERE"/. "$WORK"/
rm -f "$WORK/run.sh"
[ -d "$BUILD/data" ] && cp -r "$BUILD/data"/. "$WORK"/
cd "$WORK"
"$BUILD/kestran2" COMPILE SCAN BUILD </dev/null
echo
echo "Demo working directory: $WORK"
echo "Log: $WORK/kestran2.log"
ls "$WORK"/lists 2>/dev/null | sed "s|^|List: $WORK/lists/|" || true
