#!/bin/sh
# Builds the engine's benchmark in a Release build of its own and runs it. Extra arguments go
# to the benchmark (--small for a quick check, --keep to keep the work folder).
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARAFOLD_BUILD_GUI=OFF \
    -DPARAFOLD_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j2 --target engine_bench
exec "$build/bench/engine_bench" "$@"
