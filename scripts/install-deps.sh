#!/usr/bin/env bash
# Installs the Debian packages Korrin needs.
#   scripts/install-deps.sh           what building and running korrin needs (the main job)
#   scripts/install-deps.sh --tests   that, and what the test suite and the tools add
# Idempotent: packages already present are left alone. Run as root, or as a user who may sudo.
set -euo pipefail

usage() {
  echo "usage: $0 [--tests]" >&2
  exit 2
}

with_tests=0
case $# in
  0) ;;
  1) [ "$1" = "--tests" ] && with_tests=1 || usage ;;
  *) usage ;;
esac

# Building korrin and running it: the compiler and build tools, Qt with the SQL drivers the
# connections reach (SQLite, ODBC, PostgreSQL), Qt Svg for the slide renderer
# (the image-format plugins read TIFF), Qt
# Multimedia for the show's media players with the GStreamer plugins it plays through (without
# them a player given a video output crashes) and GStreamer's own headers (the players keep its
# registry to what reads local files), the zip, XML, ODBC, SQLite and PostgreSQL client libraries
# (libpq: its notices go to the debug log), the fonts that stand in metrically for the ones decks
# name (Calibri, Cambria, Arial, Times New Roman, Courier New), with DejaVu last, OpenSymbol (with
# DejaVu it draws the characters of the symbol faces decks name: Wingdings, Symbol), and Qt's own
# translations (the standard buttons of the host's dialogs and messages in the desktop's language).
RUNTIME=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  qt6-svg-dev libqt6opengl6-dev qt6-image-formats-plugins
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good libgstreamer1.0-dev
  libpugixml-dev libzip-dev zlib1g-dev
  unixodbc-dev libsqlite3-dev libpq-dev
  fonts-crosextra-carlito fonts-crosextra-caladea fonts-liberation2 fonts-dejavu-core fonts-opensymbol
)

# The test suite and the tools: GoogleTest; a PostgreSQL server and the ODBC drivers the data
# tests reach; the GStreamer plugins a user may add (the bad set follows playlists to the
# network: the show's players must not); clang with its runtimes for the fuzz targets;
# LibreOffice (Impress and Calc) and poppler for render-check and for converting fixtures; the
# locales the tests pin.
TESTS=(
  googletest libgtest-dev libgmock-dev
  postgresql unixodbc libsqliteodbc odbc-postgresql odbc-mdbtools sqlite3
  gstreamer1.0-plugins-bad
  clang libclang-rt-14-dev
  libreoffice-impress libreoffice-calc poppler-utils
  git locales
)

PACKAGES=("${RUNTIME[@]}")
if [ "$with_tests" = 1 ]; then PACKAGES+=("${TESTS[@]}"); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The tests pin en_US and de_DE; both locales must exist.
need_locale=0
if [ "$with_tests" = 1 ]; then
  for l in en_US.UTF-8 de_DE.UTF-8; do
    if ! locale -a 2>/dev/null | grep -qi "^${l%%.*}\.utf-\?8$"; then need_locale=1; fi
  done
fi

if [ ${#missing[@]} -eq 0 ] && [ "$need_locale" = 0 ]; then exit 0; fi

# Root needs no sudo (a fresh container has none); anyone else needs it.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: installing packages needs root, and sudo is not installed." >&2
    echo "  Run this script as root (e.g. su -c 'bash $0${1:+ $1}'), or install sudo first." >&2
    [ ${#missing[@]} -gt 0 ] && echo "  Missing packages: ${missing[*]}" >&2
    exit 1
  fi
  as_root=(sudo)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$need_locale" = 1 ]; then
  for l in en_US.UTF-8 de_DE.UTF-8; do
    if ! grep -q "^# *${l} UTF-8" /etc/locale.gen && ! grep -q "^${l} UTF-8" /etc/locale.gen; then
      echo "${l} UTF-8" | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${as_root[@]}" sed -i -e 's/^# *\(en_US.UTF-8\)/\1/' -e 's/^# *\(de_DE.UTF-8\)/\1/' /etc/locale.gen
  "${as_root[@]}" locale-gen >/dev/null
fi
