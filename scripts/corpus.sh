#!/usr/bin/env bash
# Syntax corpus round trip: lexes, parses, prints and reparses every .rs file
# of the standard library sources (Debian's rust-src) and of the crate
# sources of the librust-*-dev packages listed in scripts/corpus-packages.txt
# (only those, never their dependencies), and checks that the flat parser
# builds the same nodes or fails the same way. Fails when a file fails that
# macros/core/tests/corpus/known_failures.txt does not list.
#
# The list names files without package versions (macros/core/tools/
# corpus_name.h), so that it holds when Debian updates a package.
#
# As root, installs missing listed packages. Environment: VANTREL_BUILD_DIR
# (default build/), JOBS, CORPUS_PACKAGES (the package list file).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/scripts/lib.sh"
# The optimised build that scripts/bench-smoke.sh builds the benchmark
# programs in, too.
BUILD="$BUILD_ROOT/release"
LIST="${CORPUS_PACKAGES:-$ROOT/scripts/corpus-packages.txt}"
KNOWN="$ROOT/macros/core/tests/corpus/known_failures.txt"

[[ -f "$LIST" ]] || { echo "error: package list $LIST not found (set CORPUS_PACKAGES)" >&2; exit 1; }
mapfile -t packages < <(grep -v '^#' "$LIST" | grep -E '^(rust-src|librust-.*-dev)$')

need_packages "${packages[@]}"

# The inputs: the library tree of rust-src and each listed crate's directory.
inputs=()
for d in /usr/src/rustc-*/library; do [[ -d "$d" ]] && inputs+=("$d"); done
for p in "${packages[@]}"; do
  [[ "$p" == rust-src ]] && continue
  while read -r d; do inputs+=("$d"); done < <(dpkg -L "$p" | grep -E '^/usr/share/cargo/registry/[^/]+$' || true)
done
((${#inputs[@]})) || { echo "error: no corpus sources found" >&2; exit 1; }

# An optimised build of the corpus program, the core in JOBS unity units
# (warnings are checked by the debug builds of the test command; g++ 12 at
# -O2 warns falsely in std code).
mkdir -p "$BUILD"
logged corpus-configure cmake -S "$ROOT/macros/core" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF \
  -DVANTREL_WERROR=OFF -DVANTREL_UNITY_CHECK=OFF -DVANTREL_CORE_UNITY_BATCHES="$JOBS"
logged corpus-build cmake --build "$BUILD" -j "$JOBS" --target vantrel_corpus

"$BUILD/vantrel_corpus" --known "$KNOWN" "${inputs[@]}"
