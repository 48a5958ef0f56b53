#!/usr/bin/env bash
# The test command. On a Debian machine, as root, installs the packages it
# needs when they are missing; then checks formatting, builds and tests the
# C++ core with g++ and with clang++, builds and tests the Rust crates
# (doctests included) and runs clippy, the compile-fail UI tests and
# clang-tidy. Stops at the first failure with a non-zero status.
#
# Environment: VANTREL_BUILD_DIR (C++ build directories, default build/),
# CARGO_TARGET_DIR (honoured by every cargo step), JOBS (parallel jobs).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
BUILD="${VANTREL_BUILD_DIR:-$ROOT/build}"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"

# Each header also reports how long the previous step took.
STEP_NAME=""
STEP_START=$SECONDS
step() {
  [[ -z "$STEP_NAME" ]] || printf '(%s: %ds)\n' "$STEP_NAME" $((SECONDS - STEP_START))
  STEP_NAME="$*"
  STEP_START=$SECONDS
  printf '\n==== %s ====\n' "$*"
}

step "Dependencies"
PACKAGES=(cmake make g++ clang clang-format clang-tidy ccache libgtest-dev librust-trybuild-dev)
if command -v dpkg-query >/dev/null; then
  missing=()
  for p in "${PACKAGES[@]}"; do
    status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
    [[ "$status" == *"ok installed"* ]] || missing+=("$p")
  done
  if ((${#missing[@]})); then
    if [[ "$(id -u)" != 0 ]]; then
      echo "error: missing packages: ${missing[*]} (run as root to install them)" >&2
      exit 1
    fi
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
fi
for tool in cmake g++ clang++ clang-format clang-tidy cargo rustc; do
  command -v "$tool" >/dev/null || { echo "error: \`$tool\` not found" >&2; exit 1; }
done
cargo fmt --version >/dev/null 2>&1 || { echo "error: cargo fmt (rustfmt) not found" >&2; exit 1; }
cargo clippy --version >/dev/null 2>&1 || { echo "error: cargo clippy not found" >&2; exit 1; }
echo "all present; $(rustc --version), $(g++ --version | head -1), $(clang++ --version | head -1)"

# The core is compiled by CMake twice and by several cargo builds (the
# workspace, clippy, the UI crate and trybuild's project, each with its own
# build directory); ccache compiles each unit once per set of flags.
LAUNCHER=()
if command -v ccache >/dev/null; then
  export CCACHE_DIR="${CCACHE_DIR:-$BUILD/ccache}"
  export CXX="ccache ${CXX:-c++}"
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

step "Format: clang-format"
# All C++ sources except build directories.
mapfile -t cxx_files < <(
  for dir in macros/core tools bench; do
    [[ -d "$dir" ]] || continue
    find "$dir" \( -type d \( -name 'build*' -o -name target -o -name CMakeFiles \) -prune \) -o \
      -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.cc' -o -name '*.hpp' \) -print
  done | sort
)
clang-format --dry-run -Werror "${cxx_files[@]}"
echo "${#cxx_files[@]} files formatted"

step "Format: rustfmt"
cargo fmt --all --check
cargo fmt --all --check --manifest-path ui/Cargo.toml
cargo fmt --all --check --manifest-path ui/edition2015/Cargo.toml

for cxx in g++ clang++; do
  if [[ "$cxx" == g++ ]]; then dir="$BUILD/gcc"; else dir="$BUILD/clang"; fi
  step "C++ core with $cxx: configure, build, ctest"
  cmake -S macros/core -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Debug -DVANTREL_WERROR=ON \
    "${LAUNCHER[@]}"
  cmake --build "$dir" -j "$JOBS"
  ctest --test-dir "$dir" --output-on-failure -j "$JOBS"
done

step "Rust: cargo build"
cargo build --offline --workspace --all-targets

step "Rust: cargo test"
cargo test --offline --workspace

step "Rust: cargo clippy"
cargo clippy --offline --workspace --all-targets -- -D warnings

step "UI tests"
bash scripts/ui.sh

step "Fixture crates: strict lints, clippy::pedantic, editions 2015 to 2024"
bash vantrel/tests/fixtures/run.sh

# ---- Docs, expand tool, packaging, oldest Rust (begin; owner: users) ----
step "Rust: cargo doc, warnings are errors"
RUSTDOCFLAGS="-D warnings" cargo doc --offline --no-deps --workspace

step "Docs: each compile_fail example fails for its stated reason"
bash scripts/doc-errors.sh

step "Packaging: vantrel-macros carries the C++ core, nothing else"
package_list="$(cargo package --list --offline --allow-dirty -p vantrel-macros)"
while IFS= read -r file; do
  grep -qxF "${file#macros/}" <<<"$package_list" || { echo "error: $file is not in the package" >&2; exit 1; }
done < <(find macros/core/src -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.def' \); echo macros/build.rs; echo macros/core_build.rs)
if extra="$(grep -vE '^(Cargo\.toml(\.orig)?|Cargo\.lock|\.cargo_vcs_info\.json|build\.rs|core_build\.rs|LICENSE-(MIT|APACHE)|src/[^/]+\.rs|core/src/.+\.(cpp|h|def))$' <<<"$package_list")"; then
  echo "error: unexpected files in the vantrel-macros package:" >&2
  echo "$extra" >&2
  exit 1
fi
# The packaged crate builds on its own.
cargo package --offline --allow-dirty -p vantrel-macros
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
bash scripts/msrv.sh
# ---- Docs, expand tool, packaging, oldest Rust (end) ----

step "Portability: the core with MinGW-w64 g++ (Windows headers)"; bash scripts/portability.sh
step "clang-tidy"
mapfile -t tidy_files < <(find macros/core/src -type f -name '*.cpp' | sort)
printf '%s\n' "${tidy_files[@]}" | xargs -P "$JOBS" -n 1 clang-tidy -p "$BUILD/clang" --quiet
echo "${#tidy_files[@]} files checked"

step "Sanitizers: C++ tests under ASan+UBSan and TSan, Rust tests with the core under ASan+UBSan, bridge panics"; bash scripts/sanitize.sh
step "Fuzzing: every fuzz target for 10 s"; bash scripts/fuzz.sh --short

step "Syntax corpus: std and the listed crates round-trip"; bash scripts/corpus.sh

step "Benchmarks (smoke: each runs once, nothing timed)" && bash scripts/bench-smoke.sh

step "All checks passed"
echo "total: ${SECONDS}s"
