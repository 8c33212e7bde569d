#!/usr/bin/env bash
# Lists every use of Qt's path classes outside src/platform/system and fails on any not allowed
# below. A name a user, a deck or the environment gives reaches the file system through
# src/platform/system only, by its bytes and as the system takes it: Qt's classes decode a name
# that is not UTF-8 into another one, tidy ".." after a link away as text, and look a name up
# again each time instead of holding what was judged.
# Usage: scripts/check-path-classes.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

classes='\b(QFileInfo|QDir|QFile|QTemporaryDir|QTemporaryFile|QSaveFile|QFileDialog|QDirIterator|QLockFile|QStorageInfo|QFileSystemModel|QFileSystemWatcher)\b'

# Allowed places: file, a fragment of the line, and why the name there is safe.
allowed=$(cat <<'LIST'
src/platform/ui/Pickers.cpp|QFileDialog::|the pickers: the toolkit's dialog is where the user chooses a name; what it returns goes on to the system layer (a folder whose name is not UTF-8 cannot be entered in it)
src/platform/render/Metafile.cpp|QTemporaryDir dir(folder + QStringLiteral("/metafiles-XXXXXX"))|a folder the program makes inside its private temporary folder (0700, in a TMPDIR no one else may rename in)
src/platform/render/Metafile.cpp|QDir().mkpath(in)|a folder named by the program inside that private folder
src/platform/render/Metafile.cpp|QDir().mkpath(out)|a folder named by the program inside that private folder
src/platform/render/Metafile.cpp|QFile f(file)|a file named by the program inside that private folder
src/connections/ConnectionSupport_p.h|QFile|the type of a file already opened by its descriptor (sys::RegularFile); no name is looked up
src/connections/clsConnection.h|QFile|the type of a file already opened by its descriptor; no name is looked up
src/connections/ConnectionSupport_p.cpp|QFile|a QFile over the descriptor sys::RegularFile opened and judged; no name is looked up
LIST
)

status=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest#*:}
  ok=0
  while IFS='|' read -r place fragment reason; do
    [ -z "$place" ] && continue
    if [ "$file" = "$place" ] && [[ "$line" == *"$fragment"* ]]; then ok=1; break; fi
  done <<< "$allowed"
  if [ $ok = 0 ]; then
    echo "not allowed: $hit" >&2
    status=1
  fi
done < <(grep -rnE "$classes" --include='*.cpp' --include='*.h' src apps installer \
           | grep -v '^src/platform/system/' \
           | grep -vE '^[^:]+:[0-9]+:\s*#include' \
           | grep -vE '^[^:]+:[0-9]+:\s*//' || true)

if [ $status != 0 ]; then
  echo "Take such names through src/platform/system (FileNames.h, RegularFile.h, TrustedPath.h, AtomicFile.h)," >&2
  echo "or add the place to the list in $0 with the reason it is safe." >&2
fi
exit $status
