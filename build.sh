#!/usr/bin/env bash
# Sets up, builds, starts and tests Orvilane on Debian 12.
#   ./build.sh run    install what is missing, build, start the program
#   ./build.sh test   install what is missing, build, run every test
#   ./build.sh test-sanitized   the same suite built with ASan/UBSan and warnings as errors
set -euo pipefail
cd "$(dirname "$0")"

JOBS=$(nproc 2>/dev/null || echo 2)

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

build() { # build DIR [cmake options...]
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ "$@"
    cmake --build "$dir" -j "$JOBS"
}

run_tests() { # run_tests DIR
    ctest --test-dir "$1" --output-on-failure -j "$JOBS" --timeout 900
}

case "${1:-}" in
run)
    install_missing_packages
    build build
    exec build/ui/orvilane
    ;;
test)
    install_missing_packages
    build build
    run_tests build
    ;;
test-sanitized)
    install_missing_packages
    build build-sanitized -DORVILANE_SANITIZE=ON -DORVILANE_WERROR=ON -DORVILANE_BUILD_BENCH=OFF
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests build-sanitized
    ;;
*)
    echo "usage: $0 run|test|test-sanitized" >&2
    exit 2
    ;;
esac
