# Shared by the project's scripts: package installation and the build.
# shellcheck shell=bash

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

BUILD_PACKAGES=(g++ cmake ninja-build pkg-config qt6-base-dev libpolyclipping-dev
                googletest libgtest-dev libbenchmark-dev fonts-liberation fonts-dejavu-core
                fonts-dejavu-extra qt6-translations-l10n)

# Installs the Debian packages that are missing; runs apt-get update at most once.
ensure_packages() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ -z "${QOR_APT_UPDATED:-}" ]; then
        $sudo apt-get update -qq
        export QOR_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
}

# Warnings stop the build where QOR_WERROR=ON (CI sets it); a user's build only shows them.
WERROR="-DQOR_WERROR=${QOR_WERROR:-OFF}"

# configure_and_build DIR [cmake options...]
configure_and_build() {
    local dir="$1"; shift
    cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$WERROR" "$@" >/dev/null
    cmake --build "$ROOT/$dir" --parallel "$(nproc)"
}
