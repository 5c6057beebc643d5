#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent: when everything is already present it does not touch apt at all.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config clang lld libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6svg6-dev libgl-dev libsqlite3-dev sqlite3
  nlohmann-json3-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev libglib2.0-dev
  # X11
  libx11-dev libx11-xcb-dev libxtst-dev libxfixes-dev libxcomposite-dev libxext-dev
  libxrandr-dev libxi-dev libxkbcommon-dev libxkbcommon-x11-dev libxcb1-dev libxcb-ewmh-dev
  libxcb-icccm4-dev libxcb-composite0-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev
  libxcb-record0-dev libxcb-xtest0-dev
  # media and text
  libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libavutil-dev
  libx264-dev ffmpeg libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr-chi-sim
  tesseract-ocr-chi-tra adwaita-icon-theme tzdata fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  # test desktop
  xvfb openbox tint2 dbus-x11 xdotool xclip x11-utils x11-apps xterm imagemagick
  python3-dbusmock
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

echo "Installing ${#missing[@]} Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
