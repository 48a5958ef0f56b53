#!/usr/bin/env bash
# Runs the compile-fail UI tests of the ui/ crate, then those of the
# edition-2015 crate ui/edition2015/ (trybuild builds every case with its
# crate's edition), with trybuild from Debian's crate directory, offline.
# Both share one target directory, so trybuild is built once. With --bless,
# rewrites the .stderr files from the compiler's current output (review them
# before committing).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
REGISTRY="${VANTREL_CRATE_DIR:-/usr/share/cargo/registry}"
if [[ -n "${CARGO_TARGET_DIR:-}" ]]; then
  TARGET="$CARGO_TARGET_DIR/ui"
else
  TARGET="$ROOT/ui/target"
fi

case "${1:-}" in
  --bless) export TRYBUILD=overwrite ;;
  "") ;;
  *) echo "usage: scripts/ui.sh [--bless]" >&2; exit 2 ;;
esac

if ! compgen -G "$REGISTRY/trybuild-*" >/dev/null; then
  echo "error: trybuild not found in $REGISTRY (apt-get install librust-trybuild-dev)" >&2
  exit 1
fi

# trybuild builds each case with its own cargo run inside $TARGET, which
# never sees our --config flags; cargo finds this file from there instead.
# It lives in the build directory only, so nothing committed replaces the
# registry.
mkdir -p "$TARGET/.cargo"
cat >"$TARGET/.cargo/config.toml" <<TOML
[source.crates-io]
replace-with = "debian"

[source.debian]
directory = "$REGISTRY"
TOML

for crate in "$ROOT/ui" "$ROOT/ui/edition2015"; do
  (cd "$crate" && CARGO_TARGET_DIR="$TARGET" cargo test --offline \
    --config 'source.crates-io.replace-with="debian"' \
    --config "source.debian.directory=\"$REGISTRY\"" \
    "${@:2}")
done
