#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Kelmirad needs.
# Idempotent: quiet and quick when everything is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config
  # Qt 6 with the SQLite and PostgreSQL drivers
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  # TIFF and further picture formats for signature graphics
  qt6-image-formats-plugins
  # Qt's own texts in German: "Ja", "Nein", "Abbrechen" on question boxes
  qt6-translations-l10n
  # libraries
  libpugixml-dev libzip-dev libxlsxwriter-dev libqpdf-dev libcurl4-openssl-dev libgmime-3.0-dev libcups2-dev
  libsqlite3-dev libpq-dev libarchive-dev libdeflate-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev postgresql postgresql-client python3-aiosmtpd openssl
  poppler-utils qpdf
  # the tests' private print server
  cups-daemon
  # run-time tools: document layout, packages, opening files
  libreoffice-writer-nogui libreoffice-calc-nogui
  # the converter's worker drives LibreOffice through UNO, run with /usr/bin/python3
  python3-uno
  fonts-crosextra-carlito fonts-crosextra-caladea fonts-liberation2 fonts-dejavu-core
  7zip xdg-utils cups-client
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
