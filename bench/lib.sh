# Shared helpers of the bench scripts (sourced).
# shellcheck shell=bash

BENCH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Cargo flags that take crates from Debian's packaged sources.
DEBIAN_CARGO=(--offline
  --config 'source.crates-io.replace-with="debian"'
  --config 'source.debian.directory="/usr/share/cargo/registry"')

source "$BENCH_ROOT/scripts/packages.sh"

# The machine line of RESULTS.md.
machine_line() {
  local cpu
  cpu="$(grep -m1 'model name' /proc/cpuinfo 2>/dev/null | cut -d: -f2- | sed 's/^ *//')"
  echo "nproc $(nproc), ${cpu:-unknown CPU}, load $(cut -d' ' -f1 /proc/loadavg 2>/dev/null), $(rustc --version), $(${CXX:-c++} --version | head -1)"
}

# median of the numbers given as arguments
median() {
  printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {if (NR % 2) print a[(NR+1)/2]; else printf "%.3f\n", (a[NR/2]+a[NR/2+1])/2}'
}

# ratio a/b with two decimals ("-" when b is 0)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else print "-" }'; }
