#!/usr/bin/env bash
# Installs what is missing, builds every target and runs every test through CTest.
#
#   ./test.sh              the tests in build/test
#   ./test.sh --sanitize   the same tests, fuzz drivers included, in a second build (build/asan)
#                          under AddressSanitizer and UndefinedBehaviorSanitizer: any memory
#                          fault, leak or undefined behaviour fails the test that meets it
#   ./test.sh --thread     the tests of the libraries beside the window (common, word lists,
#                          model, lexicon, engine, report, services) in a third build (build/tsan)
#                          under ThreadSanitizer: any data race or lock-order inversion fails
#                          the test that meets it
#
# PARAFOLD_BUILD_DIR, when set, names the build folder instead.
set -euo pipefail
cd "$(dirname "$0")"

build=build/test
cmake_args=()
# Empty: every target and every test.
targets=()
test_folders=()
case "${1:-}" in
    "") ;;
    --sanitize)
        build=build/asan
        sanitizers="-fsanitize=address,undefined"
        # Stop at the first finding, with a stack that names the functions.
        flags="$sanitizers -fno-sanitize-recover=all -fno-omit-frame-pointer"
        cmake_args=(
            "-DCMAKE_CXX_FLAGS=$flags"
            "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers"
            "-DCMAKE_SHARED_LINKER_FLAGS=$sanitizers"
        )
        export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        ;;
    --thread)
        build=build/tsan
        sanitizers="-fsanitize=thread"
        flags="$sanitizers -fno-omit-frame-pointer"
        # The window's library is left out: Qt's widgets are not built for ThreadSanitizer.
        cmake_args=(
            "-DCMAKE_CXX_FLAGS=$flags"
            "-DCMAKE_EXE_LINKER_FLAGS=$sanitizers"
            "-DCMAKE_SHARED_LINKER_FLAGS=$sanitizers"
            "-DPARAFOLD_BUILD_GUI=OFF"
        )
        test_folders=(common wordlists model lexicon engine report services)
        for folder in common wordlists lexicon engine report services; do
            targets+=("${folder}_tests")
        done
        targets+=(services_cli_tests model_hub_tests model_encoder_tests model_download_tests
                  model_real_hub_tests model_cli_tests lexicon_judged_tests engine_judged_tests)
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan-suppressions.txt"
        ;;
    *)
        echo "usage: $0 [--sanitize | --thread]" >&2
        exit 2
        ;;
esac
build="${PARAFOLD_BUILD_DIR:-$build}"

tools/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}"
if [ ${#targets[@]} -eq 0 ]; then
    cmake --build "$build"
    ctest --test-dir "$build" --output-on-failure -j2 --timeout 300
else
    cmake --build "$build" --target "${targets[@]}"
    for folder in "${test_folders[@]}"; do
        ctest --test-dir "$build/tests/$folder" --output-on-failure -j2 --timeout 300
    done
fi
