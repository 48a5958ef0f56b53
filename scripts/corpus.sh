#!/usr/bin/env bash
# Syntax corpus round trip: lexes, parses, prints and reparses every .rs file
# of the standard library sources (Debian's rust-src) and of the crate
# sources of the librust-*-dev packages listed in scripts/corpus-packages.txt
# (only those, never their dependencies). Fails when a file fails that
# macros/core/tests/corpus/known_failures.txt does not list.
#
# As root, installs missing listed packages. Environment: VANTREL_BUILD_DIR
# (default build/), JOBS, CORPUS_PACKAGES (the package list file).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${VANTREL_BUILD_DIR:-$ROOT/build}/corpus"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
LIST="${CORPUS_PACKAGES:-$ROOT/scripts/corpus-packages.txt}"
KNOWN="$ROOT/macros/core/tests/corpus/known_failures.txt"

[[ -f "$LIST" ]] || { echo "error: package list $LIST not found (set CORPUS_PACKAGES)" >&2; exit 1; }
mapfile -t packages < <(grep -v '^#' "$LIST" | grep -E '^(rust-src|librust-.*-dev)$')

missing=()
for p in "${packages[@]}"; do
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

# The inputs: the library tree of rust-src and each listed crate's directory.
inputs=()
for d in /usr/src/rustc-*/library; do [[ -d "$d" ]] && inputs+=("$d"); done
for p in "${packages[@]}"; do
  [[ "$p" == rust-src ]] && continue
  while read -r d; do inputs+=("$d"); done < <(dpkg -L "$p" | grep -E '^/usr/share/cargo/registry/[^/]+$' || true)
done
((${#inputs[@]})) || { echo "error: no corpus sources found" >&2; exit 1; }

# An optimised build of the corpus program (warnings are checked by the
# debug builds of the test command; g++ 12 at -O2 warns falsely in std code).
mkdir -p "$BUILD"
if ! { cmake -S "$ROOT/macros/core" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF -DVANTREL_WERROR=OFF &&
  cmake --build "$BUILD" -j "$JOBS" --target vantrel_corpus; } >"$BUILD/build.log" 2>&1; then
  cat "$BUILD/build.log" >&2
  exit 1
fi

"$BUILD/vantrel_corpus" --known "$KNOWN" "${inputs[@]}"
