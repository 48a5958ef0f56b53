#!/usr/bin/env bash
# Proves the lowest supported Rust version: builds and tests the workspace
# crates (vantrel, vantrel-macros, vantrel-expand, their tests, examples and
# doctests) with Debian's rustc and cargo, and checks that the
# `rust-version` the manifests declare is that toolchain's version.
#
# Debian's cargo cannot read the lockfile format that newer cargo writes, so
# the crates are copied to a scratch directory without Cargo.lock (the
# workspace has no dependencies, so nothing is resolved differently).
#
# Environment: MSRV_RUSTC, MSRV_RUSTDOC, MSRV_CARGO (default /usr/bin/...),
# CARGO_TARGET_DIR (the scratch copy and its target dir go below it).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
RUSTC_OLD="${MSRV_RUSTC:-/usr/bin/rustc}"
RUSTDOC_OLD="${MSRV_RUSTDOC:-/usr/bin/rustdoc}"
CARGO_OLD="${MSRV_CARGO:-/usr/bin/cargo}"
WORK="${CARGO_TARGET_DIR:-$ROOT/target}/msrv"

# Integration tests that use language features newer than the supported
# version in the test code itself (the crates under test build on it):
#   tokens         c"..." literals (the bridge round-trips every literal form)
SKIP_TESTS=(tokens)

if [[ ! -x "$RUSTC_OLD" || ! -x "$CARGO_OLD" ]]; then
  if [[ "$(id -u)" == 0 ]] && command -v apt-get >/dev/null; then
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends rustc cargo
  else
    echo "error: $RUSTC_OLD or $CARGO_OLD missing (apt-get install rustc cargo)" >&2
    exit 1
  fi
fi

version="$("$RUSTC_OLD" --version | awk '{print $2}')"
minor="${version%.*}"
echo "oldest toolchain: $("$RUSTC_OLD" --version), $("$CARGO_OLD" --version)"
for manifest in vantrel/Cargo.toml macros/Cargo.toml tools/vantrel-expand/Cargo.toml; do
  declared="$(sed -n 's/^rust-version *= *"\(.*\)"/\1/p' "$ROOT/$manifest")"
  if [[ "$declared" != "$minor" ]]; then
    echo "error: $manifest declares rust-version \"$declared\", but the proven version is $minor" >&2
    exit 1
  fi
done

rm -rf "$WORK/src"
mkdir -p "$WORK/src"
(cd "$ROOT" && tar -cf - --exclude=target --exclude=.git \
  Cargo.toml README.md vantrel macros/Cargo.toml macros/build.rs macros/core_build.rs macros/src macros/core/src \
  tools/vantrel-expand) | tar -xf - -C "$WORK/src"

cd "$WORK/src"
export RUSTC="$RUSTC_OLD" RUSTDOC="$RUSTDOC_OLD" CARGO_TARGET_DIR="$WORK/target"
tests=()
for file in vantrel/tests/*.rs; do
  name="$(basename "$file" .rs)"
  skip=0
  for s in "${SKIP_TESTS[@]}"; do [[ "$name" == "$s" ]] && skip=1; done
  # Files without tests of their own are modules shared by the others.
  if ((skip == 0)) && grep -q '#\[test\]' "$file"; then tests+=(--test "$name"); fi
done
"$CARGO_OLD" test --offline --workspace --lib --bins --examples "${tests[@]}"
"$CARGO_OLD" test --offline --workspace --doc
"$CARGO_OLD" test --offline -p vantrel-expand
for example in vantrel/examples/*.rs; do
  "$CARGO_OLD" run --offline -q -p vantrel --example "$(basename "$example" .rs)" >/dev/null
done
echo "rust $minor: $((${#tests[@]} / 2)) test files of vantrel, the tests of vantrel-expand, the doctests and every example pass (skipped: ${SKIP_TESTS[*]})"
