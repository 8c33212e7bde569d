#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Idempotent: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libqt6sql6-sqlite libqt6sql6-odbc libqt6sql6-psql
  libpugixml-dev libzip-dev zipcmp zipmerge ziptool
  liborcus-dev libixion-dev libboost-dev
  libfreexl-dev
  unixodbc unixodbc-dev libsqliteodbc odbc-postgresql
  sqlite3 libsqlite3-dev postgresql odbc-mdbtools
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core locales
  libreoffice-impress poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Tests pin en_US and de_DE; make sure both locales exist.
need_locale=0
for l in en_US.UTF-8 de_DE.UTF-8; do
  if ! locale -a 2>/dev/null | grep -qi "^${l%%.*}\.utf-\?8$"; then need_locale=1; fi
done
if [ "$need_locale" = 1 ]; then
  $SUDO sed -i -e 's/^# *\(en_US.UTF-8\)/\1/' -e 's/^# *\(de_DE.UTF-8\)/\1/' /etc/locale.gen
  $SUDO locale-gen >/dev/null
fi
