# Debian 12 packages the project needs, and a function that installs the missing ones.
# Sourced by scripts/run.sh and scripts/test.sh.

# bubblewrap and xdg-dbus-proxy: the engine's sandbox, in which the program runs its pages.
# libsecret-1-dev: the desktop's Secret Service, where the service's passwords are kept.
BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config gperf python3
  libgtk-3-dev libwebkit2gtk-4.1-dev libcurl4-openssl-dev nlohmann-json3-dev libbrotli-dev
  libsecret-1-dev
  bubblewrap xdg-dbus-proxy
)

TEST_PACKAGES=(
  googletest libgtest-dev
  xvfb xauth x11-utils xdotool wmctrl openbox weston dbus-daemon at-spi2-core
  python3 python3-pytest python3-gi python3-pyatspi gir1.2-atspi-2.0
  shared-mime-info iproute2 util-linux openssl curl ca-certificates
  desktop-file-utils appstream dpkg-dev file lintian rpm librsvg2-common gir1.2-gdkpixbuf-2.0
  hunspell-pt-br hunspell-en-us
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav gstreamer1.0-tools
  pulseaudio gsettings-desktop-schemas
  poppler-utils
  gnome-keyring gir1.2-secret-1
)

# The sanitizer build's fuzz targets link clang's libFuzzer runtime; the static checks run
# clang-tidy 16 (it reads libstdc++ 12's <expected>, which clang 14 cannot), cppcheck, and
# eslint over the page scripts.
CHECK_PACKAGES=(
  libclang-rt-14-dev binutils clang-tidy-16 cppcheck eslint
)

install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "need root or sudo to install: ${missing[*]}" >&2; return 1; }
    sudo=(sudo)
  fi
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q \
    --no-install-recommends "${missing[@]}"
}
