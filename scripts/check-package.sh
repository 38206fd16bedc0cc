#!/bin/sh
# Builds the Debian package in a Release build, checks it with lintian, installs
# it with apt-get as a sysop would, and checks what it installed: the file list
# (compressed manual pages, the copyright file), the manual pages, --version,
# and the installed program run on the demo. A package that was not installed
# before is removed again at the end. Needs root or sudo.
set -e
cd "$(dirname "$0")/.."
BUILD="$(pwd)/build-deb"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKESTRAN_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j"$(nproc)" >/dev/null
rm -f "$BUILD"/kestran2_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD"/kestran2_*_*.deb)
echo "Package: $deb"
dpkg-deb -f "$deb" Depends Suggests

fail() { echo "check-package: $*" >&2; exit 1; }
# The program opens the window library by name, which dpkg-shlibdeps cannot see.
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "$deb does not depend on libsdl2-2.0-0"
# lintian's errors, but for two this package cannot mend by itself: the
# contact address (the project has no public one) and a changelog (it keeps
# its history in git, not in a Debian changelog).
if command -v lintian >/dev/null 2>&1; then
  report=$(lintian "$deb" 2>/dev/null || true)
  [ -n "$report" ] && printf '%s\n' "$report"
  errors=$(printf '%s\n' "$report" | grep '^E:' | grep -v -e ' bogus-mail-host ' -e ' no-changelog ' || true)
  [ -z "$errors" ] || fail "lintian finds errors in $deb"
else
  echo "check-package: lintian is not installed; the package is checked without it"
fi

installed_before=no
dpkg-query -W -f='${Status}' kestran2 2>/dev/null | grep -q "install ok installed" && installed_before=yes
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "$deb" >/dev/null
remove() { [ "$installed_before" = yes ] || DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove -y kestran2 >/dev/null; }
trap remove EXIT

listed=$(dpkg -L kestran2)
for file in /usr/bin/kestran2 /usr/share/kestran2/english.lng /usr/share/kestran2/russian.lng \
    /usr/share/kestran2/kestran2.fnt /usr/share/kestran2/kestran2.cur /usr/share/kestran2/kestran2.pak \
    /usr/share/kestran2/desktop.bmp /usr/share/kestran2/kestran2.ico /usr/share/man/man1/kestran2.1.gz \
    /usr/share/man/man5/kestran2.cfg.5.gz /usr/share/doc/kestran2/copyright /usr/share/doc/kestran2/kestran2.cfg \
    /usr/share/doc/kestran2/font/OFL.txt; do
  printf '%s\n' "$listed" | grep -qx "$file" || fail "dpkg -L kestran2 does not list $file"
done
man -P cat kestran2 2>/dev/null | grep -q "SCAN" || fail "man kestran2 shows no page"
man -P cat kestran2.cfg 2>/dev/null | grep -q "FileList" || fail "man kestran2.cfg shows no page"
version=$(sed -n 's/^project(kestran2 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
kestran2 --version | grep -q "$version" || fail "kestran2 --version does not say $version"

# The installed program and data on the demo, as ./demo.sh runs it.
work=$(mktemp -d)
ln -s /usr/bin/kestran2 "$work/kestran2"
ln -s /usr/share/kestran2 "$work/data"
./examples/demo/run.sh "$work" >/dev/null
for list in files.txt soft.zip files.utf8.txt files.html; do
  [ -s "$work/demo/lists/$list" ] || fail "the installed program did not write the demo's $list"
done
grep -q "Night Train by The Demo Band" "$work/demo/lists/files.txt" || fail "the demo's list lacks a description"
rm -rf "$work"

# The installed GRAPH opens its window (the window library is loaded only then)
# on a virtual X server, and ends on Alt+X.
if command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1; then
  work=$(mktemp -d)
  for file in english.lng kestran2.fnt kestran2.cur kestran2.pak desktop.bmp kestran2.ico; do
    cp "/usr/share/kestran2/$file" "$work/"
  done
  printf 'LengFile english.lng\r\nFontFile kestran2.fnt\r\nCursorFile kestran2.cur\r\nPakFile kestran2.pak\r\nPaperFile desktop.bmp\r\nLogFile run.log\r\nAreaInfo areas.dat\r\nAreaTemp areas.tmp\r\nTempPath tmp\r\n' >"$work/kestran2.cfg"
  Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  stop() { kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$work"; remove; }
  trap stop EXIT
  tries=0
  while [ ! -s "$work/display" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  display=":$(cat "$work/display")"
  (cd "$work" && DISPLAY=$display exec kestran2 GRAPH </dev/null >"$work/graph.out" 2>&1) &
  graph=$!
  DISPLAY=$display timeout 30 xdotool search --sync --name '^KESTRAN 2' >/dev/null ||
    { kill "$graph" 2>/dev/null; fail "the installed GRAPH opened no window: $(cat "$work/graph.out")"; }
  # Alt+X again each second until it ends (the first may come before the
  # editor reads keys), for at most 30 seconds.
  tries=0
  while kill -0 "$graph" 2>/dev/null && [ $tries -lt 30 ]; do
    DISPLAY=$display xdotool key alt+x 2>/dev/null || true
    sleep 1
    tries=$((tries + 1))
  done
  kill -0 "$graph" 2>/dev/null && { kill "$graph"; fail "the installed GRAPH did not end on Alt+X"; }
  status=0
  wait "$graph" || status=$?
  [ $status -eq 0 ] || fail "the installed GRAPH ended with status $status: $(cat "$work/graph.out")"
  echo "check-package: the installed GRAPH opens its window"
else
  echo "check-package: Xvfb or xdotool is not installed; GRAPH's window is not checked"
fi
echo "check-package: $deb installs and runs"
