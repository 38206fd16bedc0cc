#!/bin/sh
# Installs the Debian packages the build and the tests need, if any is missing
# (./scripts/install-deps.sh --tests: the packages of the tests too).
set -e
PACKAGES="build-essential cmake pkg-config libgtest-dev libgmock-dev libsdl2-dev libncurses-dev zip unzip tmux clang libclang-rt-14-dev xvfb xdotool libbenchmark-dev p7zip-full arj lhasa unar man-db"
# With --tests, also what only the tests and CI need: a browser for the demo's
# web page, file for cpack's dependency list of the Debian package, lintian to
# check that package.
if [ "$1" = "--tests" ]; then PACKAGES="$PACKAGES chromium file lintian"; fi
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y $missing
fi
