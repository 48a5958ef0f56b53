#!/usr/bin/env bash
# The test command (CI runs it through .ci/run). Steps, in order:
#    1. Dependencies: as root, installs the Debian packages of the run that
#       are missing (one apt-get for all of them)
#    2. clang-format and rustfmt
#    3. the C++ core and its tests with g++, then with clang++ (debug builds,
#       warnings are errors; the clang++ build also compiles the whole core as
#       one translation unit)
#    4. cargo test (every target, then the doctests) and cargo clippy
#    5. the compile-fail UI tests (scripts/ui.sh)
#    6. the fixture crates (strict lints, clippy::pedantic, every edition)
#    7. cargo doc, the compile_fail doc examples (scripts/doc-errors.sh), the
#       contents of the vantrel-macros package
#    8. the oldest supported Rust (scripts/msrv.sh)
#    9. clang-tidy on the core
#   10. sanitizers (scripts/sanitize.sh), fuzzing for 10 s per target
#       (scripts/fuzz.sh --short), the syntax corpus (scripts/corpus.sh), the
#       benchmarks once each (scripts/bench-smoke.sh)
# It stops at the first failure with a non-zero status.
#
# A passing run prints each step's header, its test summaries and its time,
# and a table of all step times at the end. What the builds and tests print
# goes to log files in $BUILD/logs; when a command fails, its log is printed.
#
# Environment: VANTREL_BUILD_DIR (C++ build directories, logs and the
# compiler cache, default build/), CARGO_TARGET_DIR (honoured by every cargo
# step), JOBS (parallel jobs of make, ctest, cargo and the build scripts;
# default: the CPUs this process may use).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
source scripts/lib.sh
BUILD="$BUILD_ROOT"
export JOBS VANTREL_BUILD_DIR="$BUILD"
# Every cargo run takes the job count from here, the nested ones too (the UI
# tests' trybuild, the fixture and doc-example crates, the expand tool's
# tests); build scripts get it as NUM_JOBS.
export CARGO_BUILD_JOBS="$JOBS"

# Each header also reports how long the previous step took.
STEP_NAME=""
STEP_START=$SECONDS
STEP_TIMES=()
end_step() {
  [[ -n "$STEP_NAME" ]] || return 0
  printf '(%s: %ds)\n' "$STEP_NAME" $((SECONDS - STEP_START))
  STEP_TIMES+=("$(printf '%5ds  %s' $((SECONDS - STEP_START)) "$STEP_NAME")")
}
step() {
  end_step
  STEP_NAME="$*"
  STEP_START=$SECONDS
  printf '\n==== %s ====\n' "$*"
}

step "Dependencies"
# Everything the steps below use; they check again when run on their own.
PACKAGES=(cmake make g++ clang clang-format clang-tidy ccache libgtest-dev time
  libclang-rt-14-dev libbenchmark-dev rustc cargo g++-mingw-w64-x86-64 libc++-dev libc++abi-dev)
mapfile -t corpus_packages < <(grep -v '^#' scripts/corpus-packages.txt | grep -E '^(rust-src|librust-.*-dev)$')
PACKAGES+=("${corpus_packages[@]}")
need_packages "${PACKAGES[@]}"
for tool in cmake g++ clang++ clang-format clang-tidy ccache cargo rustc; do
  command -v "$tool" >/dev/null || { echo "error: \`$tool\` not found" >&2; exit 1; }
done
cargo fmt --version >/dev/null 2>&1 || { echo "error: cargo fmt (rustfmt) not found" >&2; exit 1; }
cargo clippy --version >/dev/null 2>&1 || { echo "error: cargo clippy not found" >&2; exit 1; }
echo "all present; $(rustc --version), $(g++ --version | head -1), $(clang++ --version | head -1); $JOBS jobs"

# One compiler cache for every build. The CMake builds use it through their
# launcher; the cargo builds, each with its own target directory, through
# scripts/cached-cxx.sh, which makes the build script's unity chunks hash
# alike in every target directory.
export CCACHE_DIR="${CCACHE_DIR:-$BUILD/ccache}"
export CXX="$ROOT/scripts/cached-cxx.sh ${CXX:-c++}"
LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
ccache -z >/dev/null

step "Format: clang-format, rustfmt"
# All C++ sources except build directories.
mapfile -t cxx_files < <(
  for dir in macros/core tools bench; do
    [[ -d "$dir" ]] || continue
    find "$dir" \( -type d \( -name 'build*' -o -name target -o -name CMakeFiles \) -prune \) -o \
      -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) -print
  done | sort
)
clang-format --dry-run -Werror "${cxx_files[@]}"
cargo fmt --all --check
cargo fmt --all --check --manifest-path ui/Cargo.toml
cargo fmt --all --check --manifest-path ui/edition2015/Cargo.toml
echo "${#cxx_files[@]} C++ files and the Rust crates are formatted"

# The tests run as a few CTest shards of one process each (see
# VANTREL_TEST_SHARDS in macros/core/CMakeLists.txt).
SHARDS=$((JOBS * 4))
step "C++ core with g++: configure, build, ctest"
# The core at -Og: g++ compiles it faster than at -O0, and the tests that
# expand very large items run several times faster.
logged gcc-configure cmake -S macros/core -B "$BUILD/gcc" -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=Debug \
  -DVANTREL_WERROR=ON -DVANTREL_CORE_FLAGS=-Og -DVANTREL_UNITY_CHECK=OFF -DVANTREL_TEST_SHARDS="$SHARDS" "${LAUNCHER[@]}"
logged gcc-build cmake --build "$BUILD/gcc" -j "$JOBS"
ctest_run gcc "$BUILD/gcc"

step "C++ core with clang++: configure, build (and the core as one unit), ctest"
logged clang-configure cmake -S macros/core -B "$BUILD/clang" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DVANTREL_WERROR=ON -DVANTREL_CORE_FLAGS= -DVANTREL_UNITY_CHECK=ON -DVANTREL_TEST_SHARDS="$SHARDS" "${LAUNCHER[@]}"
logged clang-build cmake --build "$BUILD/clang" -j "$JOBS"
ctest_run clang "$BUILD/clang"

step "Rust: cargo test (every target, then the doctests)"
# The macro crate first: the core is compiled once, and every later build of
# it (the tool's build script excepted, which names the sources by another
# path) finds it in the cache.
logged cargo-build-macros cargo build --offline -j "$JOBS" -p vantrel-macros
# The proc macro's build leaves the tool-only parts of the core out. A shared
# library links even when it calls a function no object defines, and would
# fail only when that call runs: every core symbol it uses must be in it.
macro_lib="$(ls -t "${CARGO_TARGET_DIR:-target}"/debug/deps/libvantrel_macros-*.so 2>/dev/null | head -1 || true)"
if [[ -n "$macro_lib" ]] && command -v nm >/dev/null; then
  if undefined="$(nm -uC "$macro_lib" | grep -F 'vantrel::')"; then
    echo "error: the proc macro calls core functions its build leaves out:" >&2
    echo "$undefined" >&2
    exit 1
  fi
  echo "the proc macro defines every core function it calls"
fi
logged cargo-test cargo test --offline -j "$JOBS" --workspace --all-targets
logged cargo-test-doc cargo test --offline -j "$JOBS" --workspace --doc
cargo_summary "$LOGS/cargo-test.log" "$LOGS/cargo-test-doc.log"

step "Rust: cargo clippy"
logged cargo-clippy cargo clippy --offline -j "$JOBS" --workspace --all-targets -- -D warnings
echo "no warnings"

step "UI tests"
logged ui bash scripts/ui.sh
# trybuild prints one line per case, in colour.
cases="$(sed 's/\x1b\[[0-9;]*m//g' "$LOGS/ui.log" | grep -c '^test tests/ui/.* \.\.\. ok$' || true)"
echo "$cases compile-fail cases give their .stderr"

step "Fixture crates: strict lints, clippy::pedantic, editions 2015 to 2024"
logged fixtures bash vantrel/tests/fixtures/run.sh
cargo_summary "$LOGS/fixtures.log"

step "Rust: cargo doc, warnings are errors"
logged cargo-doc env RUSTDOCFLAGS="-D warnings" cargo doc --offline -j "$JOBS" --no-deps --workspace
echo "no warnings"

step "Docs: each compile_fail example fails for its stated reason"
bash scripts/doc-errors.sh

step "Packaging: vantrel-macros carries the C++ core, nothing else"
package_list="$(cargo package --list --offline --allow-dirty -p vantrel-macros 2>"$LOGS/package-list.log")" ||
  { cat "$LOGS/package-list.log"; exit 1; }
while IFS= read -r file; do
  grep -qxF "${file#macros/}" <<<"$package_list" || { echo "error: $file is not in the package" >&2; exit 1; }
done < <(find macros/core/src -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.def' \); echo macros/build.rs; echo macros/core_build.rs)
if extra="$(grep -vE '^(Cargo\.toml(\.orig)?|Cargo\.lock|\.cargo_vcs_info\.json|build\.rs|core_build\.rs|LICENSE-(MIT|APACHE)|src/[^/]+\.rs|core/src/.+\.(cpp|h|def))$' <<<"$package_list")"; then
  echo "error: unexpected files in the vantrel-macros package:" >&2
  echo "$extra" >&2
  exit 1
fi
# The packaged crate builds on its own.
logged package cargo package --offline -j "$JOBS" --allow-dirty -p vantrel-macros
echo "$(wc -l <<<"$package_list") files, the C++ core's sources among them; the package builds"

step "Packaging: vantrel carries its README and build script, not the fixture runner"
package_list="$(cargo package --list --offline --allow-dirty -p vantrel)"
for file in README.md build.rs src/lib.rs; do
  grep -qxF "$file" <<<"$package_list" || { echo "error: vantrel/$file is not in the package" >&2; exit 1; }
done
if grep '^tests/fixtures/' <<<"$package_list"; then
  echo "error: the vantrel package ships tests/fixtures without the fixture crates" >&2
  exit 1
fi
# What a registry shows must hold outside the repository.
if grep -nE 'not published|scripts/' vantrel/README.md; then
  echo "error: vantrel/README.md (the package's readme) points into the repository" >&2
  exit 1
fi
echo "$(wc -l <<<"$package_list") files"

step "Oldest supported Rust: Debian's rustc (scripts/msrv.sh)"
logged msrv bash scripts/msrv.sh
grep -E '^(oldest toolchain|rust [0-9]|skipped on rust)' "$LOGS/msrv.log"

step "Portability: the core with MinGW-w64 g++ (Windows headers)"; bash scripts/portability.sh
step "clang-tidy"
# The core's units in JOBS groups, each group one translation unit (a file
# that includes the units), so that the standard library headers are parsed
# and matched once per group rather than once per unit; the checks see the
# same code. Groups stay small: clang-tidy's time grows faster than the size
# of a translation unit.
mapfile -t tidy_files < <(find "$ROOT/macros/core/src" -type f -name '*.cpp' | sort)
TIDY="$BUILD/tidy"
rm -rf "$TIDY"
mkdir -p "$TIDY"
groups=$(((${#tidy_files[@]} + 5) / 6))
for i in "${!tidy_files[@]}"; do
  printf '#include "%s"  // NOLINT(bugprone-suspicious-include)\n' "${tidy_files[$i]}" >>"$TIDY/group_$((i % groups)).cpp"
done
tidy_group() {
  clang-tidy --quiet --config-file="$ROOT/.clang-tidy" "$1" -- -std=c++20 -I"$ROOT/macros/core/src" \
    -Wall -Wextra -Wpedantic >"$1.log" 2>&1 || { grep -v ' warnings\? generated\.$' "$1.log"; return 1; }
}
export -f tidy_group
export ROOT
if ! printf '%s\n' "$TIDY"/group_*.cpp | xargs -P "$JOBS" -n 1 bash -c 'tidy_group "$0"'; then
  echo "error: clang-tidy found problems (logs: $TIDY/*.log)" >&2
  exit 1
fi
echo "${#tidy_files[@]} files checked in $groups groups"

step "Sanitizers: C++ tests under ASan+UBSan (all) and TSan (threads), Rust tests with the core under ASan+UBSan, bridge panics"
bash scripts/sanitize.sh

step "Fuzzing: every fuzz target for 10 s"
bash scripts/fuzz.sh --short

step "Syntax corpus: std and the listed crates round-trip"
bash scripts/corpus.sh

step "Benchmarks (smoke: each runs once, nothing timed)"
bash scripts/bench-smoke.sh

step "All checks passed"
STEP_NAME=""
ccache -s | sed -n 's/^ *\(Hits\|Misses\): */ccache \1: /p' | head -2
printf '%s\n' "${STEP_TIMES[@]}"
echo "total: ${SECONDS}s"
