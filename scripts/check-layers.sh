#!/bin/sh
# The host layers point down: platform/ includes no other folder of src/,
# graphics/ only platform/, input/ no higher than graphics/. Prints every
# include that points up and fails when there is one.
cd "$(dirname "$0")/../src" || exit 2
status=0
check() {
  folder=$1
  allowed=$2
  for file in "$folder"/*; do
    grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
      grep -Ev "#[[:space:]]*include[[:space:]]*\"($allowed)/" |
      while IFS= read -r line; do echo "src/$line   <- $folder/ includes only $allowed"; done
  done
}
found=$( (check platform 'platform'; check graphics 'graphics|platform';
          check input 'input|graphics|platform') )
if [ -n "$found" ]; then
  echo "$found"
  status=1
fi
exit $status
