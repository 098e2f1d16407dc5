# Installs the Debian packages a command needs, when any is missing. Sourced by scripts/run and
# scripts/test; runs as root (or through sudo when available).
ov_install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

OV_BUILD_PACKAGES=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev libssl-dev libxml2-dev libtag1-dev libsecret-1-dev libqrencode-dev libsqlite3-dev
    qt6-tools-dev qt6-l10n-tools libxcb1-dev
)
# What the running bridge calls: ffmpeg converts songs the watch cannot play; Qt's own
# translations put its standard buttons in the user's language.
OV_RUN_PACKAGES=(ffmpeg qt6-translations-l10n)
# What building the Debian package needs: dpkg-shlibdeps (with file) for the dependencies,
# rsvg-convert for the PNG icons.
OV_PACKAGE_PACKAGES=(dpkg-dev file librsvg2-bin)
OV_TEST_PACKAGES=(
    libgtest-dev dbus gnome-keyring libsecret-tools python3 python3-cryptography python3-dbusmock
    python3-dbus zbar-tools fonts-dejavu-core desktop-file-utils lintian appstream man-db xvfb x11-utils
    at-spi2-core python3-pyatspi fuse3 libfuse3-dev weston qt6-wayland
)
