# Installs the Debian packages the build and the tests need; sourced by ./run and ./test.
# As root it runs apt-get; otherwise it prints the one command that would.
QUORVANE_PACKAGES="cmake g++ make pkg-config libsdl2-dev libcups2-dev libpng-dev libgtest-dev \
hershey-fonts-data console-setup-linux xvfb xdotool cups cups-client libx11-dev"

quorvane_install_packages() {
    local missing=()
    local package
    for package in $QUORVANE_PACKAGES; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -eq 0 ]; then
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Quorvane needs some Debian packages. Install them with:"
        echo "  sudo apt-get install ${missing[*]}"
        return 1
    fi
}
