#!/usr/bin/env bash
# The sanitizer mode of the test command:
#   1. every C++ test under AddressSanitizer + UndefinedBehaviorSanitizer
#      (clang; leaks count as failures, any UB aborts), in the build that
#      scripts/fuzz.sh builds its targets in (scripts/lib.sh);
#   2. under ThreadSanitizer, the test that starts threads: the expansion of
#      all test inputs from 16 threads at once (no other test shares data
#      between threads; the core starts none);
#   3. the Rust tests of the crates that use the proc macro, with the C++
#      core inside it built under ASan + UBSan;
#   4. the Rust bridge in front of a fake core that answers with an internal
#      error, a corrupt buffer and an unknown status: each becomes a panic of
#      the proc macro that rustc reports with its message
#      (macros/core/fuzz/bridge-check).
#
# Step 3 and the compiler: a proc macro is a shared library that rustc loads,
# so the ASan runtime has to be in rustc's process from its start
# (LD_PRELOAD). The rustup toolchains' rustc carries its own malloc (jemalloc,
# exported from the executable), and ASan preloaded into it crashes at once.
# Debian's rustc-web uses the system allocator, so this step runs cargo with
# that toolchain, unpacked from its Debian packages into the build directory
# (installing it would replace the system's /usr/bin/rustc; the libraries it
# needs are installed), with clang's ASan runtime, which also holds UBSan's
# handlers, preloaded into rustc and rustdoc. Leak detection is off there:
# rustc frees little on purpose before it exits.
#
#   scripts/sanitize.sh            all four
#   scripts/sanitize.sh cxx        steps 1 and 2
#   scripts/sanitize.sh rust       steps 3 and 4
#
# Build output goes to log files ($VANTREL_BUILD_DIR/logs), printed when a
# command fails. Environment: VANTREL_BUILD_DIR (default build/), JOBS.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
source scripts/lib.sh
BUILD="$BUILD_ROOT/sanitize"
WHAT="${1:-all}"
case "$WHAT" in all | cxx | rust) ;; *) echo "usage: $0 [all|cxx|rust]" >&2; exit 2 ;; esac

step() { printf -- '-- %s\n' "$*"; }

need_packages clang libclang-rt-14-dev libgtest-dev cmake

export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
LAUNCHER=()
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

if [[ "$WHAT" != rust ]]; then
  step "C++ tests under address,undefined"
  asan_configure
  logged asan-build cmake --build "$ASAN_BUILD" -j "$JOBS"
  ctest_run asan "$ASAN_BUILD"

  step "C++ test of threads under thread"
  logged tsan-configure cmake -S macros/core -B "$BUILD/tsan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DVANTREL_SANITIZE=thread -DVANTREL_TEST_SOURCES=robust_concurrency_test.cpp -DVANTREL_CORE_FLAGS= \
    -DVANTREL_CORE_UNITY_BATCHES="$JOBS" "${LAUNCHER[@]}"
  logged tsan-build cmake --build "$BUILD/tsan" -j "$JOBS"
  ctest_run tsan "$BUILD/tsan"

  step "no mutable static data in the core"
  # Writable sections of the core's objects: .data, .bss and their
  # thread-local forms (objdump separates the section from the size by a
  # tab; relocated constants live in .data.rel.ro; the exception
  # references are the linker's, the __sancov and __unnamed tables the
  # sanitizers'). The exceptions: the table of token texts
  # (token/text.h, namespace text_detail: append only, thread-safe, and no
  # result depends on what it already holds), each thread's stack bounds
  # (syntax/depth.cpp, thread_bounds: asked for once, fixed for the
  # thread's life), the empty error of a success (Result<void>::none: a
  # constant, built once, thread-safe), each quote template's token
  # table (quote/quote.h, Compiled::table: built on first use, thread-safe,
  # read only after) and the derive's first numbered names
  # (flat/derive_context.cpp, numbered_ident's `made`: the same).
  writable="$(objdump -t "$ASAN_BUILD/libvantrel_core.a" |
    awk '/[[:space:]](\.bss|\.data|\.tbss|\.tdata)(\.[^[:space:]]*)?[[:space:]]/ && !/ d  / &&
      !/\.data\.rel\.ro/ && !/DW\.ref\./ && !/ __sancov_/ && !/ __unnamed_[0-9]/ && !/_ZN7vantrel11text_detail/ &&
      !/N7vantrel6syntax12_GLOBAL__N_113thread_boundsEvE/ && !/N7vantrel6ResultIvE4noneEvE5kNone/ &&
      !/N7vantrel12quote_detail8Compiled.*5tableEvE6tokens/ && !/N7vantrel4flat14numbered_identENS0_8NumberedEmE4made/')"
  if [[ -n "$writable" ]]; then
    echo "error: the core has mutable static data:" >&2
    echo "$writable" >&2
    exit 1
  fi
  echo "none"
fi

if [[ "$WHAT" != cxx ]]; then
  step "Rust tests with the core under address,undefined"
  # The toolchain of Debian's rustc-web and cargo-web, unpacked.
  TOOLCHAIN="$BUILD/rustc-web"
  if [[ ! -x "$TOOLCHAIN/usr/bin/rustc" || ! -x "$TOOLCHAIN/usr/bin/cargo" ]]; then
    rm -rf "$TOOLCHAIN" "$BUILD/debs"
    mkdir -p "$TOOLCHAIN" "$BUILD/debs"
    version="$(apt-cache policy rustc-web | sed -n 's/^ *Candidate: *//p')"
    if [[ -z "$version" || "$version" == "(none)" ]]; then
      logged apt-update apt-get update
      version="$(apt-cache policy rustc-web | sed -n 's/^ *Candidate: *//p')"
    fi
    (cd "$BUILD/debs" && logged rustc-web-download apt-get download "rustc-web=$version" "cargo-web=$version" \
      "libstd-rust-web-dev=$version" "libstd-rust-web-${version%%.*}.$(echo "$version" | cut -d. -f2)=$version")
    for deb in "$BUILD/debs"/*.deb; do dpkg-deb -x "$deb" "$TOOLCHAIN"; done
  fi
  # The shared libraries the toolchain links (libLLVM among them): the
  # library packages its packages depend on, other than its own.
  mapfile -t toolchain_deps < <(for deb in "$BUILD/debs"/*.deb; do dpkg-deb -f "$deb" Depends | tr ',' '\n'; done |
    sed 's/|.*//; s/(.*)//; s/[[:space:]]//g' | grep -E '^lib' | grep -vE '^libstd-rust-web|-dev$' | sort -u)
  need_packages "${toolchain_deps[@]}"
  ASAN_RUNTIME="$(clang++ -print-file-name=libclang_rt.asan-x86_64.so)"
  [[ -f "$ASAN_RUNTIME" ]] || { echo "error: clang's ASan runtime not found" >&2; exit 1; }
  # Only the compiler processes, which load the proc macro, get the runtime
  # preloaded: cargo itself can deadlock under it when it starts a nested
  # cargo (the tool's tests do).
  # The wrappers are C: a shell drops the environment variables whose names
  # are not shell names, such as cargo's CARGO_BIN_EXE_vantrel-expand.
  mkdir -p "$BUILD/bin"
  printf '%s\n' '#include <stdlib.h>' '#include <unistd.h>' \
    'int main(int argc, char** argv) {' '  (void)argc;' '  setenv("LD_PRELOAD", RUNTIME, 1);' \
    '  argv[0] = (char*)TOOL;' '  execv(TOOL, argv);' '  return 127;' '}' >"$BUILD/bin/preload.c"
  for tool in rustc rustdoc; do
    cc -O1 -DRUNTIME="\"$ASAN_RUNTIME\"" -DTOOL="\"$TOOLCHAIN/usr/bin/$tool\"" "$BUILD/bin/preload.c" -o "$BUILD/bin/$tool"
  done
  (
    export LD_LIBRARY_PATH="$TOOLCHAIN/usr/lib/x86_64-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
    export RUSTC="$BUILD/bin/rustc" RUSTDOC="$BUILD/bin/rustdoc"
    export CARGO_TARGET_DIR="$BUILD/target"
    export CXX=clang++ CXXFLAGS="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
    export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
    echo "$("$RUSTC" --version), ASan runtime $ASAN_RUNTIME"
    # Every crate whose tests go through the proc macro. The vantrel-expand
    # tool links the core into an executable of its own, which cannot take
    # the runtime this way (it would have to come first in its libraries);
    # the core code it runs is the same, under ASan in the C++ tests above.
    logged sanitize-cargo-test "$TOOLCHAIN/usr/bin/cargo" test --offline -j "$JOBS" --workspace --exclude vantrel-expand
    cargo_summary "$LOGS/sanitize-cargo-test.log"
    # The proc macro really is instrumented: it calls into the ASan runtime.
    macro_lib="$(ls -t "$CARGO_TARGET_DIR"/debug/deps/libvantrel_macros-*.so | head -1)"
    nm -u "$macro_lib" | grep __asan_report >/dev/null || { echo "error: $macro_lib is not instrumented" >&2; exit 1; }
  )

  step "the bridge turns every bad answer of the core into a proc-macro panic"
  logged bridge-check env CARGO_TARGET_DIR="$BUILD/bridge-check" \
    cargo test --offline -j "$JOBS" --manifest-path macros/core/fuzz/bridge-check/Cargo.toml
  cargo_summary "$LOGS/bridge-check.log"
fi
