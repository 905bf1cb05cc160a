#!/usr/bin/env bash
# Builds a Release copy in build/package and makes the Debian package from it:
# build/package/parafold_<version>_<arch>.deb. Extra arguments go to CMake, for example
#   tools/package.sh -DUpdateBaseURL=https://updates.example.org/liveupdate/parafold/ \
#                    -DPublisherFolder=/path/to/publisher/files
# Then: sudo apt-get install ./build/package/parafold_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir="$PWD"
build_dir="$source_dir/build/package"

tools/install-deps.sh
# The package holds what the install rules name, nothing else: no tests, no benchmarks.
cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DPARAFOLD_BUILD_TESTS=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON "$@"
cmake --build "$build_dir" --target parafold parafold-cli parafold_man parafold_changelog
rm -f "$build_dir"/parafold_*.deb
(cd "$build_dir" && cpack -G DEB)

package=$(ls "$build_dir"/parafold_*.deb)
# Nothing of the build folder may reach the package: every file lies under /usr, and no
# binary names the folder it was built in.
if dpkg-deb -c "$package" | awk '{print $6}' | grep -v '^\./usr/' | grep -vx '\./'; then
    echo "package.sh: files outside /usr in $package" >&2
    exit 1
fi
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
if grep -rl --binary-files=binary -F "$build_dir" "$unpacked"; then
    echo "package.sh: the files above name the build folder $build_dir" >&2
    exit 1
fi
dpkg-deb -f "$package" Package Version Architecture Depends Recommends
echo "Package: $package"
