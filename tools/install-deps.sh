#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build's Debian packages is missing.
set -euo pipefail
packages=(
    cmake ninja-build g++ ccache pkg-config
    qt6-base-dev qt6-image-formats-plugins qt6-charts-dev libqt6opengl6-dev libgl-dev
    libssl-dev libcurl4-openssl-dev
    # The language model's matrix products, and Unicode's tables for its tokenizer.
    libopenblas-dev libicu-dev
    libcli11-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libcpp-httplib-dev
    desktop-file-utils appstream dpkg-dev file
    # The install test checks the Debian package with it.
    lintian
    # The English dictionary's data, read at run time (and by the tests and benchmarks).
    wordnet-base wordnet-sense-index
)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
