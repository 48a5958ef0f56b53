#!/usr/bin/env bash
# Checks that every `compile_fail` example in the API docs of vantrel fails
# for the reason it states. rustdoc only checks that such an example does not
# compile; here each one is built on its own and the compiler's errors must
# contain the text after its `// error: ` comment (up to an optional
# parenthesised remark).
#
# Environment: CARGO_TARGET_DIR (the scratch crate and its target dir go
# below it).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WORK="${CARGO_TARGET_DIR:-$ROOT/target}/doc-errors"
rm -rf "$WORK/src"
mkdir -p "$WORK/src/bin"
cat >"$WORK/Cargo.toml" <<TOML
[package]
name = "doc-errors"
version = "0.0.0"
edition = "2021"
publish = false

[dependencies]
vantrel = { path = "$ROOT/vantrel" }

[workspace]
TOML

# One file per compile_fail block of the doc comments, hidden `# ` lines
# included, wrapped in `fn main` as rustdoc does.
awk -v dir="$WORK/src/bin" '
  {
    line = $0
    sub(/^[ \t]*/, "", line)
    if (line !~ /^\/\/[\/!]/) next
    line = substr(line, 4)
    sub(/^ /, "", line)
    if (!inside && line ~ /^```compile_fail/) { inside = 1; n++; body = ""; next }
    if (inside && line ~ /^```/) {
      file = dir "/example" n ".rs"
      if (body ~ /fn main/) print body > file
      else print "#![allow(unused)]\nfn main() {\n" body "}" > file
      close(file)
      inside = 0
      next
    }
    if (inside) {
      if (line ~ /^# /) line = substr(line, 3)
      else if (line == "#") line = ""
      body = body line "\n"
    }
  }
' "$ROOT/vantrel/src/lib.rs"

cd "$WORK"
count=0
for file in src/bin/*.rs; do
  name="$(basename "$file" .rs)"
  expected="$(sed -n 's/.*\/\/ error: //p' "$file" | head -1)"
  expected="${expected%% (*}"
  if [[ -z "$expected" ]]; then
    echo "error: a compile_fail example in vantrel/src/lib.rs says no \`// error: \`:" >&2
    cat "$file" >&2
    exit 1
  fi
  if out="$(CARGO_TARGET_DIR="$WORK/target" cargo build --offline --quiet --bin "$name" 2>&1)"; then
    echo "error: this compile_fail example compiles:" >&2
    cat "$file" >&2
    exit 1
  fi
  if ! grep -F -- "$expected" <<<"$out" | grep -q '^error'; then
    echo "error: this compile_fail example does not fail with \"$expected\":" >&2
    cat "$file" >&2
    echo "--- the compiler said:" >&2
    echo "$out" >&2
    exit 1
  fi
  count=$((count + 1))
done
echo "$count compile_fail examples fail for their stated reason"
