#!/usr/bin/env python3
# Makes a node for whole-process SCAN and BUILD runs of the real binary: one
# area (or several) of generated files under DIR, with its kestran2.cfg, so
# that `cd DIR && kestran2 SCAN BUILD` runs on it. Never committed: made on
# demand under /tmp or another scratch directory, removed after use.
#
#   make_tree.py DIR FILES [--dirs N] [--areas N] [--files-bbs] [--language FILE]
#
# FILES files in all, spread over N directories per area (1 = flat), names
# long with blanks, 8.3, dotted and mixed case, sizes 0 to 16 bytes; with
# --files-bbs each directory holds a files.bbs describing its files.
import argparse
import os
import shutil


def name_for(i):
    kind = i % 4
    if kind == 0:
        return "File number %d with a long name.zip" % i
    if kind == 1:
        return "F%d.TXT" % (i % 10000000)
    if kind == 2:
        return "archive-%d.tar.gz" % i
    return "Mixed_Case_%d.Rar" % i


CONFIG = """AreaInfo areas.dat
AreaTemp areas.tmp
TempPath work
LengFile {language}
LogFile run.log
Visual NONE
{rules}Comment ELSE {{No description}}
{areas}BegList PLAIN {{Files%ENTER}}
BegArea PLAIN {{%ENTER[%AREA&32&00] %FCOL&32&07 files, %SIZE&32&12 bytes%ENTER}}
CntArea PLAIN {{%LFILE&32&20 %SIZE&32&06K %DATE&48&02.%MONT&48&02.%YEAR&48&04 %COMM&32&38%ENTER%FOR(COMM||LFILE){{%LFILE&32&20                     %COMM&32&38%ENTER}}}}
EndList PLAIN {{%SUMC&32&07 files, %SUMS&32&12 bytes%ENTER}}
FileList NONE list.tmp {list} ALL PLAIN
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("files", type=int)
    parser.add_argument("--dirs", type=int, default=1000)
    parser.add_argument("--areas", type=int, default=1)
    parser.add_argument("--files-bbs", action="store_true")
    parser.add_argument("--language", default="english.lng")
    parser.add_argument("--lists", action="store_true", help="one list per area instead of one in all")
    args = parser.parse_args()
    per_area = args.files // args.areas
    os.makedirs(os.path.join(args.root, "work"), exist_ok=True)
    data = b"0123456789abcdef"
    number = 0
    for a in range(args.areas):
        area = os.path.join(args.root, "area%d" % a)
        directories = [area] + [os.path.join(area, "d%d" % d) for d in range(args.dirs - 1)]
        for d in directories:
            os.makedirs(d, exist_ok=True)
        lists = [[] for _ in directories]
        for k in range(per_area):
            slot = k % len(directories)
            name = name_for(number)
            with open(os.path.join(directories[slot], name), "wb") as out:
                out.write(data[: number % 17])
            if args.files_bbs:
                shown = '"%s"' % name if " " in name else name
                lists[slot].append("%s [00] Description of file %d\r\n" % (shown, number))
            number += 1
        if args.files_bbs:
            for d, entries in zip(directories, lists):
                with open(os.path.join(d, "files.bbs"), "w", newline="") as out:
                    out.writelines(entries)
    areas = "".join("Area area%d/*.* AREA%d\n" % (a, a) for a in range(args.areas))
    if args.areas > 100:  # more than Area lines hold: a tosser's area file brings them in
        with open(os.path.join(args.root, "fareas.fix"), "wb") as out:
            for a in range(args.areas):
                record = bytearray(1140)
                tag = b"AREA%d" % a
                path = os.path.abspath(os.path.join(args.root, "area%d" % a)).encode()
                record[0] = len(tag)
                record[1:1 + len(tag)] = tag
                record[116] = len(path)
                record[117:117 + len(path)] = path
                out.write(record)
        areas = "Tosser ALLFIX fareas.fix\n"
    rules = "Comment FILES.BBS %1S\n" if args.files_bbs else ""
    config = CONFIG.format(language=os.path.abspath(args.language), rules=rules, areas=areas,
                           list="files.txt")
    if args.lists:
        config = config.replace("FileList NONE list.tmp files.txt ALL PLAIN\n", "")
        config += "".join("FileList NONE list%d.tmp files%d.txt AREA%d PLAIN\n" % (a, a, a)
                          for a in range(args.areas))
    with open(os.path.join(args.root, "kestran2.cfg"), "w") as out:
        out.write(config)
    if os.path.exists(os.path.join(args.root, "kestran2.dat")):
        os.remove(os.path.join(args.root, "kestran2.dat"))


if __name__ == "__main__":
    main()
