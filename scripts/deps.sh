#!/usr/bin/env bash
# Installs what the build, the tests and the run command need (Debian 12).
set -euo pipefail
pkgs=(cmake ninja-build g++ clang libclang-rt-14-dev qt6-base-dev libqt6sql6-mysql libmariadb-dev
      libqt6sql6-odbc libgl1-mesa-dev mariadb-server mariadb-client odbc-mariadb unixodbc unixodbc-dev
      fonts-dejavu-core)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
