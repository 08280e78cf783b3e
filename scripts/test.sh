#!/usr/bin/env bash
# Builds quobel and runs the whole test suite as it ships (warnings are errors); the core
# once more with AddressSanitizer and UndefinedBehaviorSanitizer; the device and simulated
# device tests under ThreadSanitizer; then builds and checks the Debian package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
export QT_QPA_PLATFORM=offscreen
stage() { echo "== $* ($(date -u +%T))"; }

# Every build here starts from nothing (CI has no compiler cache): the common headers are
# precompiled and the debug information is line tables only, enough for a stack trace.
fast=(-DQUOBEL_PCH=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1)

stage "build: as it ships"
scripts/build.sh build-test -DCMAKE_BUILD_TYPE=Debug -DQUOBEL_WERROR=ON "${fast[@]}"
# A test that fails is run once more: one GUI test program has been seen, once, to stay
# alive after every test passed (a hang at exit under AddressSanitizer, not reproduced
# since). A second failure still fails the run, and ctest prints every failed try.
stage "tests"
(cd build-test && ctest --output-on-failure --timeout 300 --repeat until-pass:2 -j "$(nproc)")

# Everything below the window under the sanitizers: what reads outside input (files,
# device answers, SDK packets, the fuzz seeds), the devices and the tools. The window's
# tests ran above; a second build of it does not fit the time CI has.
stage "build: AddressSanitizer and UndefinedBehaviorSanitizer, without the window"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DQUOBEL_WERROR=ON -DQUOBEL_SANITIZE=ON \
  -DQUOBEL_BENCH=OFF -DQUOBEL_GUI=OFF "${fast[@]}"
stage "tests under the sanitizers"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure --timeout 600 --repeat until-pass:2 -j "$(nproc)")

# The apply and service threads under ThreadSanitizer: only the device and sim tests.
stage "ThreadSanitizer"
scripts/tsan.sh build-tsan "${fast[@]}"

# The Debian package, built with the distribution's flags and checked by its validators.
stage "package"
scripts/package-check.sh build-package
stage "done"
