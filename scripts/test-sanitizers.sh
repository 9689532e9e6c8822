#!/usr/bin/env bash
# Builds everything the native build builds, with AddressSanitizer and UndefinedBehaviorSanitizer,
# in build-sanitizers/, and runs every test there; then the engine's and the framework's tests
# again under ThreadSanitizer, in build-tsan/, where every conversion runs its reading, converting
# and writing threads. Any report of a sanitizer ends the test that made it, so the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
# What the whole suite needs but gtk: the desktop tests on an X display run natively only (below).
scripts/require.sh build qt desktop a11y attributes savefile wayland orca cli
build_dir=build-sanitizers
flags="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The user-interface tests run the Qt program off screen; a test that hangs fails. The desktop
# tests are left to the native run: on a real display they run the X keyboard library and GTK,
# whose own reports (a string read past its end under strict string checks, GTK's leaks) are not
# about this code.
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" \
    --timeout 600 --exclude-regex '^DialogOnXDisplay$'
# The tests that start threads of their own, where a report would be about this code; the
# user-interface tests would report on Qt's threads, which are not built with the sanitizer.
tsan_dir=build-tsan
cmake -S . -B "$tsan_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_WERROR=ON \
    -DCMAKE_CXX_FLAGS=-fsanitize=thread -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$tsan_dir" --parallel "$(nproc)" --target vantrel_convert_tests vantrel_cli_tests \
    vantrel_frame_tests
export TSAN_OPTIONS=halt_on_error=1
for tests in convert cli frame; do
    "$tsan_dir/tests/vantrel_${tests}_tests" --gtest_brief=1
done
