#!/bin/sh
# Runs kestran2 on a working copy of the demo so the repository stays clean.
# The archives and the tagged MP3 are made here, with zip, from sources/.
set -e
BUILD="$1"
HERE="$(cd "$(dirname "$0")" && pwd)"
WORK="$BUILD/demo"
rm -rf "$WORK"
mkdir -p "$WORK"
cp -r "$HERE"/kestran2.cfg "$HERE"/areas "$WORK"/
[ -d "$BUILD/data" ] && cp -r "$BUILD/data"/. "$WORK"/
cd "$WORK"
mkdir -p areas/utils areas/music areas/backup lists tmp

# A ZIP archive with a file_id.diz.
(cd "$HERE/sources/editor" && zip -q -X "$WORK/areas/utils/tinyedit.zip" FILE_ID.DIZ tinyedit.exe)
# A multi-volume group: the first volume holds the file_id.diz, two more follow it.
(cd "$HERE/sources/photos" && zip -q -X "$WORK/areas/backup/photos.zip" file_id.diz photo001.jpg)
head -c 3000 /dev/zero | tr '\0' 'a' > areas/backup/photos.z00
head -c 1200 /dev/zero | tr '\0' 'b' > areas/backup/photos.z01
# An MP3 file with an ID3 version 1 tag at its end: "TAG", title, artist, album
# (30 bytes each), year (4), comment (30), genre (1).
pad() { printf '%s' "$1"; i=${#1}; while [ "$i" -lt "$2" ]; do printf '\0'; i=$((i + 1)); done; }
{
  head -c 2048 /dev/zero
  printf 'TAG'
  pad "Night Train" 30; pad "The Demo Band" 30; pad "Live at the Node" 30
  printf '2001'; pad "Recorded on a BBS" 30; printf '\021'
} > areas/music/nighttrain.mp3
# An MP3 file with an ID3 version 2.4 tag at its start: "ID3", version 4.0, no
# flags, the size of the frames in four 7-bit bytes, then the frames: each an
# identifier, its size (four 7-bit bytes), two flag bytes, then the text's
# encoding (3 is UTF-8) and the text.
byte() { printf "\\$(printf '%03o' "$1")"; }
frame() {
  n=$(printf '%s' "$2" | wc -c)
  printf '%s\0\0\0' "$1"; byte $((n + 1)); printf '\0\0\003%s' "$2"
}
{ frame TIT2 "Морской бриз"; frame TPE1 "The Demo Band"; frame TALB "Songs of the Node"; } > tmp/frames
{
  printf 'ID3\004\0\0\0\0\0'; byte "$(wc -c < tmp/frames)"
  cat tmp/frames
  head -c 2048 /dev/zero
} > areas/music/seabreeze.mp3
rm tmp/frames

"$BUILD/kestran2" COMPILE SCAN BUILD </dev/null
echo
echo "Demo working directory: $WORK"
echo "Log: $WORK/kestran2.log"
for list in "$WORK"/lists/*; do
  [ -e "$list" ] && echo "List: $list"
done
