#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build make pkg-config git
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev
  libzint-dev libcups2-dev libpcsclite1 libpcsclite-dev cups
  pcscd vsmartcard-vpcd vsmartcard-vpicc
  fonts-liberation2 fonts-dejavu fonts-ocr-b fontconfig
  poppler-utils zbar-tools dmtx-utils unrtf
  clang libclang-rt-14-dev
  locales
  # make bench-accessible: an X server and the AT-SPI bus
  xvfb dbus-daemon at-spi2-core
)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# A comma-decimal locale for the settings tests.
if ! locale -a 2>/dev/null | grep -qi '^de_DE.utf8$'; then
  if [ -f /etc/locale.gen ]; then
    "${sudo_cmd[@]}" sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    "${sudo_cmd[@]}" locale-gen >/dev/null
  fi
fi
