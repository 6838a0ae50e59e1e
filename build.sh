#!/usr/bin/env bash
# Sets up, builds, starts and tests Orvilane on Debian 12.
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh test-sanitized   the same suite built with ASan/UBSan and warnings as errors
#   ./build.sh test-tsan        the same suite built with ThreadSanitizer
#   ./build.sh test-gcc         the same suite built with GCC (g++ 12) and warnings as errors
#   ./build.sh format-check     every source laid out as .clang-format says (clang-format --dry-run -Werror)
#   ./build.sh format           lay every source out so
# JOBS=N sets how many compilations and tests run at once (all processors by default).
set -euo pipefail
cd "$(dirname "$0")"

JOBS=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# Whether "test" fails on a source that .clang-format would lay out otherwise (no: it only says how many
# files differ). To lay the tree out again: ./build.sh format
FORMAT_ENFORCED=yes

install_missing_packages() {
    local wanted missing=()
    wanted=$(grep -v '^#' scripts/packages | grep -v '^$')
    for pkg in $wanted; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return
    echo "Installing missing Debian packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}

build() { # build DIR [cmake options...]; a later -DCMAKE_CXX_COMPILER wins over clang++
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ "$@"
    cmake --build "$dir" -j "$JOBS"
}

# Every C++ source of the project, build folders left out; found without git, which a copy of the
# tree need not have.
sources() {
    find . \( -path './build*' -o -path './.git' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
}

check_format() {
    sources | xargs -0 clang-format --dry-run -Werror
}

report_format() {
    local differing
    differing=$(sources | xargs -0 -n 1 sh -c 'clang-format --dry-run -Werror "$0" 2>/dev/null || echo "$0"' | wc -l)
    echo "format: $differing source files differ from .clang-format (not enforced yet; ./build.sh format-check lists them)"
}

run_tests() { # run_tests DIR [ctest options...]
    local dir=$1; shift
    ctest --test-dir "$dir" --output-on-failure -j "$JOBS" --timeout 900 "$@"
}

case "${1:-}" in
run)
    install_missing_packages
    build build
    exec build/ui/orvilane
    ;;
test)
    install_missing_packages
    if [ "$FORMAT_ENFORCED" = yes ]; then check_format; else report_format; fi
    build build
    run_tests build
    ;;
test-sanitized)
    install_missing_packages
    build build-sanitized -DORVILANE_SANITIZE=ON -DORVILANE_WERROR=ON -DORVILANE_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitized
    ;;
test-tsan)
    # The fuzzers are single-threaded and run under ASan already; the benchmarks are no tests.
    # Left out, by label: the tests of windows ("gui"). Debian's Qt is not built with ThreadSanitizer, and
    # Qt's own threads (the file system model behind every window's name completion, the event queue
    # that carries a queued call from a worker) synchronise through futexes ThreadSanitizer cannot see,
    # so every window test reports races inside Qt. That holds for the view's loader's tests too: its
    # builds come back to the window as queued calls through Qt's event queue, and its worker is a
    # QThread, so ThreadSanitizer reports Qt's own wake-ups and the queued call's deletion as races
    # (seen in a run of them alone). The threads it sees whole are the converter's reading and
    # writing of a streamed export and the link checker's. Also left out: the
    # installed tree's tests ("install"), whose runtime stops on a CHECK when the test forks cmake and
    # dpkg-deb (LLVM 14's ThreadSanitizer and fork in a threaded process).
    install_missing_packages
    build build-tsan -DORVILANE_SANITIZE_THREAD=ON -DORVILANE_WERROR=ON -DORVILANE_BUILD_BENCH=OFF \
        -DORVILANE_BUILD_FUZZ=OFF
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp"
    run_tests build-tsan -LE 'gui|install'
    ;;
test-gcc)
    install_missing_packages
    build build-gcc -DCMAKE_CXX_COMPILER=g++-12 -DORVILANE_WERROR=ON
    run_tests build-gcc
    ;;
format-check)
    check_format
    ;;
format)
    sources | xargs -0 clang-format -i
    ;;
*)
    echo "usage: $0 run|test|test-sanitized|test-tsan|test-gcc|format-check|format" >&2
    exit 2
    ;;
esac
