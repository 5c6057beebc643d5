#!/usr/bin/env bash
# Installs every Debian package the project builds, tests and runs with.
# Idempotent: when everything is already present it does not touch apt at all.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config clang lld libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev libsqlite3-dev sqlite3
  nlohmann-json3-dev libicu-dev libgtest-dev libgmock-dev libbenchmark-dev libglib2.0-dev zlib1g-dev
  # X11
  libx11-dev libx11-xcb-dev libxtst-dev libxfixes-dev libxcomposite-dev libxext-dev libxss-dev
  libxrandr-dev libxi-dev libxkbcommon-dev libxkbcommon-x11-dev libxcb1-dev libxcb-ewmh-dev
  libxcb-icccm4-dev libxcb-composite0-dev libxcb-shm0-dev libxcb-xfixes0-dev libxcb-randr0-dev
  libxcb-record0-dev libxcb-xtest0-dev
  # media and text
  libavcodec-dev libavformat-dev libavfilter-dev libswscale-dev libavutil-dev
  libx264-dev ffmpeg libtesseract-dev libleptonica-dev tesseract-ocr-eng tesseract-ocr-chi-sim
  tesseract-ocr-chi-tra adwaita-icon-theme tzdata fonts-dejavu-core fonts-noto-core fonts-noto-cjk
  qt6-image-formats-plugins qt6-translations-l10n
  # libcrypto, loaded by the clipboard history for its image digests
  libssl3
  # test desktop
  xvfb openbox tint2 dbus-x11 xdotool xclip x11-utils x11-apps x11-xkb-utils xterm lxterminal imagemagick
  python3-gi gir1.2-gtk-3.0 tk
  python3-dbusmock
  # every core busy, for the benches that measure under load
  stress-ng
  # file systems made for a test (loop-mounted ext4 without birth times)
  e2fsprogs mount
)

# One dpkg-query for the whole list keeps the common case (nothing missing) fast and
# silent. Every name must be a real package: a virtual one never reads as installed.
declare -A installed=()
while read -r state name; do
  # Second letter of the abbreviated status: "i" = installed (held ones too).
  if [ "${state:1:1}" = i ]; then installed[${name%%:*}]=1; fi
done < <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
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
