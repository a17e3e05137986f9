#!/bin/sh
# Installs the Debian 12 packages the build, the program and the tests need, only those missing.
set -eu
PACKAGES="cmake ninja-build g++ pkg-config
qt6-base-dev libqt6printsupport6 libsqlite3-dev libcurl4-openssl-dev libzip-dev
fonts-liberation2 googletest libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth openbox xdotool x11-apps poppler-utils python3 python3-pyftpdlib
dpkg-dev lintian
libzint-dev
qtkeychain-qt6-dev python3-aiosmtpd gnome-keyring dbus-daemon dbus-bin openssl curl"
# Backup archives are checked against 7-Zip in the tests.
PACKAGES="$PACKAGES 7zip"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
if [ -z "$missing" ]; then
    exit 0
fi
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
