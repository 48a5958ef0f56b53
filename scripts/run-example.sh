#!/usr/bin/env bash
# Runs an example of vantrel/examples (default: countdown), which applies
# #[vantrel] in a real crate.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
exec cargo run --offline -p vantrel --example "${1:-countdown}"
