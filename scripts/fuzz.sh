#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz in build-fuzz/ and runs each for its share of the
# given number of seconds (default 60 in all). Each starts from the seeds merged into its scratch
# corpus under build-fuzz/corpus/, which grows from run to run. Fails on the first crash, leak or
# broken property; the input that caused it is kept in build-fuzz/artifacts/.
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/require.sh build qt fuzz

seconds=${1:-60}
build_dir=build-fuzz
# target -> the longest input worth trying: a few dozen lines of text, a few hundred records
declare -A max_len=([text_reader]=2048 [binary_reader]=1024 [conversion]=1024)
targets=(text_reader binary_reader conversion)

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVANTREL_WERROR=ON -DBUILD_TESTING=OFF -DVANTREL_FUZZ=ON >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target "${targets[@]/#/vantrel_fuzz_}"

export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
share=$(( seconds / ${#targets[@]} > 1 ? seconds / ${#targets[@]} : 1 ))
mkdir -p "$build_dir/artifacts"
for target in "${targets[@]}"; do
    program=$build_dir/tests/fuzz/vantrel_fuzz_$target
    corpus=$build_dir/corpus/$target
    log=$build_dir/$target.log
    failed() { tail -n 40 "$log" >&2; echo "fuzz: $target failed, see $log" >&2; exit 1; }
    mkdir -p "$corpus"
    "$program" -merge=1 -artifact_prefix="$build_dir/artifacts/$target-" "$corpus" \
        "tests/fuzz/corpus/$target" 2>"$log" || failed
    echo "fuzz: $target for ${share}s" >&2
    "$program" -max_total_time="$share" -max_len="${max_len[$target]}" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build_dir/artifacts/$target-" "$corpus" \
        2>"$log" || failed
    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" >&2
done
