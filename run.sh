#!/usr/bin/env bash
# Installs what is missing, makes a Release build and starts Parafold.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARAFOLD_BUILD_TESTS=OFF
cmake --build build/release
exec build/release/src/app/parafold
