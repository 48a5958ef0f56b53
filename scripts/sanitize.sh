#!/usr/bin/env bash
# The sanitizer mode of the test command:
#   1. every C++ test under AddressSanitizer + UndefinedBehaviorSanitizer
#      (clang; leaks count as failures, any UB aborts);
#   2. every C++ test under ThreadSanitizer, among them the expansion of all
#      test inputs from 16 threads at once;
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
# (installing it would replace the system's /usr/bin/rustc), with clang's ASan
# runtime, which also holds UBSan's handlers, preloaded into rustc and
# rustdoc. Leak detection is off there: rustc frees little on purpose before
# it exits.
#
#   scripts/sanitize.sh            all four
#   scripts/sanitize.sh cxx        steps 1 and 2
#   scripts/sanitize.sh rust       steps 3 and 4
#
# Environment: VANTREL_BUILD_DIR (default build/), JOBS.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
BUILD="${VANTREL_BUILD_DIR:-$ROOT/build}/sanitize"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
WHAT="${1:-all}"
case "$WHAT" in all | cxx | rust) ;; *) echo "usage: $0 [all|cxx|rust]" >&2; exit 2 ;; esac

step() { printf '\n==== sanitize: %s ====\n' "$*"; }

need_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ "$(id -u)" != 0 ]]; then
    echo "error: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}
command -v dpkg-query >/dev/null && need_packages clang libclang-rt-14-dev libgtest-dev cmake

export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

cxx_tests() {
  local name="$1" sanitizers="$2"
  shift 2
  step "C++ tests under $sanitizers"
  cmake -S macros/core -B "$BUILD/$name" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DVANTREL_SANITIZE="$sanitizers" >/dev/null
  cmake --build "$BUILD/$name" -j "$JOBS"
  ctest --test-dir "$BUILD/$name" --output-on-failure -j "$JOBS" "$@"
}

if [[ "$WHAT" != rust ]]; then
  cxx_tests asan address,undefined
  # The size tests need gigabytes under ThreadSanitizer's shadow memory and
  # share nothing between threads; every other test runs.
  cxx_tests tsan thread -E '^RobustSize\.'

  step "no mutable static data in the core"
  # Writable sections of the core's objects: .data, .bss and their
  # thread-local forms (relocated constants live in .data.rel.ro; the
  # exception-personality reference is the linker's).
  writable="$(objdump -t "$BUILD/asan/libvantrel_core.a" |
    awk '/ (\.bss|\.data|\.tbss|\.tdata)(\.[^ ]*)? / && !/\.data\.rel\.ro/ && !/DW\.ref\.__gxx_personality/')"
  if [[ -n "$writable" ]]; then
    echo "error: the core has mutable static data:" >&2
    echo "$writable" >&2
    exit 1
  fi
  echo "none"
fi

if [[ "$WHAT" != cxx ]]; then
  step "Rust tests with the core under address,undefined"
  # The toolchain of Debian's rustc-web and cargo-web, unpacked; libLLVM is
  # its one library that the system has to provide.
  command -v dpkg-query >/dev/null && need_packages libllvm22
  TOOLCHAIN="$BUILD/rustc-web"
  if [[ ! -x "$TOOLCHAIN/usr/bin/rustc" || ! -x "$TOOLCHAIN/usr/bin/cargo" ]]; then
    rm -rf "$TOOLCHAIN" "$BUILD/debs"
    mkdir -p "$TOOLCHAIN" "$BUILD/debs"
    version="$(apt-cache policy rustc-web | sed -n 's/^ *Candidate: *//p')"
    [[ -n "$version" && "$version" != "(none)" ]] || { apt-get update && version="$(apt-cache policy rustc-web | sed -n 's/^ *Candidate: *//p')"; }
    (cd "$BUILD/debs" && apt-get download "rustc-web=$version" "cargo-web=$version" \
      "libstd-rust-web-dev=$version" "libstd-rust-web-${version%%.*}.$(echo "$version" | cut -d. -f2)=$version")
    for deb in "$BUILD/debs"/*.deb; do dpkg-deb -x "$deb" "$TOOLCHAIN"; done
  fi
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
    "$TOOLCHAIN/usr/bin/cargo" test --offline --workspace --exclude vantrel-expand
    # The proc macro really is instrumented: it calls into the ASan runtime.
    macro_lib="$(ls -t "$CARGO_TARGET_DIR"/debug/deps/libvantrel_macros-*.so | head -1)"
    nm -u "$macro_lib" | grep __asan_report >/dev/null || { echo "error: $macro_lib is not instrumented" >&2; exit 1; }
  )
fi

if [[ "$WHAT" != cxx ]]; then
  step "the bridge turns every bad answer of the core into a proc-macro panic"
  CARGO_TARGET_DIR="$BUILD/bridge-check" cargo test --offline --manifest-path macros/core/fuzz/bridge-check/Cargo.toml
fi

step "all sanitizer runs passed"
