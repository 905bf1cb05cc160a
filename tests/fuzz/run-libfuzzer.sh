#!/usr/bin/env bash
# Builds every fuzz target for libFuzzer with clang, under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs them one after another at the lowest priority.
#
#   tests/fuzz/run-libfuzzer.sh [SECONDS_PER_TARGET] [TARGET...]
#
# Each target starts from its seed corpus in tests/fuzz/corpus and keeps what it learns in
# <build>/fuzz-corpus/<target>; a finding is saved as <build>/fuzz-findings/<target>/crash-*
# and stops the script. PARAFOLD_FUZZ_BUILD_DIR names the build folder (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-300}"
shift || true

# Only this path needs clang and its libFuzzer runtime.
packages=(clang libclang-rt-14-dev)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build="${PARAFOLD_FUZZ_BUILD_DIR:-build/fuzz}"
sanitizers="-fsanitize=address,undefined"
flags="$sanitizers,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPARAFOLD_BUILD_GUI=OFF -DPARAFOLD_LIBFUZZER=ON \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for folder in tests/fuzz/corpus/*/; do
        targets+=("$(basename "$folder")")
    done
fi
cmake --build "$build" --target "${targets[@]/#/libfuzzer_}"

export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in "${targets[@]}"; do
    corpus="$build/fuzz-corpus/$target"
    findings="$build/fuzz-findings/$target"
    mkdir -p "$corpus" "$findings"
    echo "== $target: $seconds s"
    nice -n 19 "$build/tests/fuzz/libfuzzer_$target" -max_total_time="$seconds" -max_len=4096 \
        -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
        "$corpus" "tests/fuzz/corpus/$target"
done
