#!/bin/sh
# The folders of src/ point down. Each line below names a folder (a room of
# core/ counts as a folder of its own) and the folders it may include besides
# itself; a folder may only name folders listed below it, so no two folders can
# include each other, directly or in a circle. Every folder with source files
# must be listed. SDL is included only by the window backend and the table of
# its functions, ncurses only by the terminal files. Prints every include that breaks a rule and
# fails when there is one.
LAYERS='
core/app       core/lng editor core/commands build scan config core/console core/process widgets input graphics platform
core/lng       config core/console input platform
editor         core/commands build scan config core/console core/process widgets input graphics platform
core/commands  build scan config core/console core/process input platform
build          scan config core/console core/process input platform
scan           config core/console core/process input platform
config         core/console core/process platform
core/console   core/process input graphics platform
core/process   platform
widgets        input graphics platform
input          graphics platform
graphics       platform
platform
'
SDL_FILES='platform/display_sdl.cpp platform/sdl_library.h'
CURSES_FILES='platform/terminal_screen.cpp platform/terminal_keyboard.cpp'

cd "$(dirname "$0")/../src" || exit 2
found=$(
  # The table itself: every folder it allows comes further down.
  echo "$LAYERS" | awk 'NF { order[$1] = NR; line[NR] = $0 }
    END { for (n in line) { split(line[n], w); for (i = 2; i in w; i++)
            if (!(w[i] in order) || order[w[i]] <= n + 0)
              print "check-layers.sh: " w[1] " may not include " w[i] " (not listed below it)" } }'
  # Every folder that holds sources is in the table.
  find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||; s|/[^/]*$||' | sort -u |
    while IFS= read -r folder; do
      echo "$LAYERS" | awk -v f="$folder" '$1 == f { found = 1 } END { exit !found }' ||
        echo "src/$folder/ is not in the table of scripts/check-layers.sh"
    done
  # Every include of a project header against its folder's line.
  find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||' | sort | while IFS= read -r file; do
    folder=${file%/*}
    allowed=$(echo "$LAYERS" | awk -v f="$folder" '$1 == f { $1 = ""; print }')
    grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
      sed 's|^\([0-9]*\):[^"]*"\([^"]*\)".*|\1 \2|' |
      while read -r line header; do
        target=${header%/*}
        [ "$target" = "$header" ] && continue  # a header beside the file
        [ "$target" = "$folder" ] && continue
        case " $allowed " in *" $target "*) continue ;; esac
        echo "src/$file:$line: includes $header   <- $folder/ includes only:${allowed:- itself}"
      done
  done
  # The host libraries each in its own files.
  grep -rln '^[[:space:]]*#[[:space:]]*include[[:space:]]*<SDL' . | sed 's|^\./||' |
    while IFS= read -r file; do
      case " $SDL_FILES " in *" $file "*) ;; *) echo "src/$file includes SDL (only $SDL_FILES may)" ;; esac
    done
  grep -rlE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(n?curses|term)\.h>' . | sed 's|^\./||' |
    while IFS= read -r file; do
      case " $CURSES_FILES " in *" $file "*) ;; *) echo "src/$file includes ncurses (only $CURSES_FILES may)" ;; esac
    done
)
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
exit 0
