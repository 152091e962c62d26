#!/bin/sh
# Installs the Debian 12 packages the build and the tests need, when any is missing.
#   bash scripts/setup.sh
# Run as root (or with sudo available). Does nothing when everything is installed.
set -eu

packages="cmake g++ make libgtest-dev libbenchmark-dev libpng-dev zlib1g-dev libdeflate-dev libfreetype-dev libfontconfig-dev pkg-config libcli11-dev
fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-dejavu-core fonts-wine fonts-droid-fallback
python3 python3-pil python3-gi python3-venv python3-dask python3-distributed gir1.2-gdkpixbuf-2.0 libgdk-pixbuf-2.0-dev libgdk-pixbuf2.0-bin
clang libclang-rt-14-dev
build-essential debhelper dh-python lintian
libcairo2-dev poppler-utils qpdf librsvg2-bin"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -z "$missing" ]; then
    echo "setup: all build packages are installed"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    sudo=""
elif command -v sudo >/dev/null 2>&1; then
    sudo="sudo"
else
    echo "setup: missing packages:$missing; run this script as root" >&2
    exit 1
fi
echo "setup: installing$missing"
$sudo apt-get update
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
