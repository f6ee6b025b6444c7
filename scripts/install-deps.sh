#!/bin/bash
# Installs the Debian packages the build, the programs and the tests need;
# does nothing when all of them are present.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    qtbase5-dev qttools5-dev libqt5x11extras5-dev libx11-dev
    libquazip1-qt5-dev libpoppler-qt5-dev libreofficekit-dev
    portaudio19-dev libavutil-dev
    ffmpeg libreoffice-impress
    fonts-crosextra-carlito fonts-crosextra-caladea fonts-dejavu-core
    fonts-liberation2 fonts-liberation fonts-noto-cjk fonts-noto-ui-core
    hwdata python3-uno poppler-utils
    xvfb xauth xdotool openbox wmctrl x11-utils
    at-spi2-core python3-pyatspi dbus-daemon
    qt5-image-formats-plugins
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
[[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
