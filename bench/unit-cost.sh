#!/usr/bin/env bash
# Compile cost of each translation unit of the proc macro's core (every
# `.cpp` under macros/core/src that its build compiles) at the build script's
# flags for OPT_LEVEL 0: g++ -Og and clang++ -O0. Each unit is compiled
# alone, and so is a file of only its preprocessor lines (its includes);
# the difference is what the unit adds to a unity chunk that already parses
# those headers (its "own" cost). Prints one row per unit (CPU seconds user+sys, peak RSS of
# the compiler), sorted by the g++ own cost, then the table
# `UNIT_COST` of macros/core_build.rs (own cost in milliseconds) and its
# per-KiB average `COST_PER_KIB`, to paste.
#
# Environment: JOBS (parallel compiles, default 4), RUNS (compiles per file,
# the minimum counts; default 1).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
cd "$BENCH_ROOT/macros/core/src"
JOBS="${JOBS:-4}"
RUNS="${RUNS:-1}"
need_packages g++ clang time
WORK="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-unit-cost.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export WORK RUNS SRC="$PWD"

# The proc macro's units: every `.cpp` but the parts its build leaves out
# (`TOOL_ONLY` and `TESTS_ONLY` of macros/core_build.rs, directories or
# files).
mapfile -t tool_only < <(sed -n '/^const \(TOOL\|TESTS\)_ONLY/,/];/p' ../../core_build.rs | grep -oE '"[^"]+"' | tr -d '"')
mapfile -t units < <(find . -name '*.cpp' | sed 's|^\./||' | sort | while read -r u; do
  for t in "${tool_only[@]}"; do [[ "$u" == "$t" || "$u" == "$t"/* ]] && continue 2; done
  echo "$u"
done)
for u in "${units[@]}"; do
  mkdir -p "$WORK/heads/$(dirname "$u")"
  # The preprocessor lines before the first line of code (a `.def` file
  # included inside a table further down is part of the unit's own cost).
  awk '/^[[:space:]]*#/ { print; next } /^[[:space:]]*(\/\/.*)?$/ { next } { exit }' "$u" >"$WORK/heads/$u"
done

# cost COMPILER FLAG FILE KIND: the least CPU seconds of RUNS compiles and
# the peak RSS (MB); prints "KIND COMPILER FILE seconds MB".
cost() {
  local cxx="$1" opt="$2" file="$3" kind="$4" src best="" mb=0 t
  src="$SRC/$file"
  [[ "$kind" == heads ]] && src="$WORK/heads/$file"
  for ((r = 0; r < RUNS; r++)); do
    /usr/bin/time -f '%U %S %M' -o "$WORK/t.$$" \
      "$cxx" -std=c++20 -fPIC "$opt" -I "$SRC" -x c++ -c "$src" -o /dev/null ||
      { echo "error: $cxx $opt failed on $file" >&2; return 1; }
    read -r us sy kb <"$WORK/t.$$"
    t="$(awk -v a="$us" -v b="$sy" 'BEGIN { printf "%.2f", a + b }')"
    if [[ -z "$best" ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best="$t"; fi
    mb=$((kb / 1024))
  done
  echo "$kind $cxx $file $best $mb"
}
export -f cost

# shellcheck disable=SC2016 # $0 expands in the child shell
for u in "${units[@]}"; do
  for kind in unit heads; do
    echo "g++ -Og $u $kind"
    echo "clang++ -O0 $u $kind"
  done
done | xargs -P "$JOBS" -L 1 bash -c 'cost "$0" "$1" "$2" "$3"' >"$WORK/rows"

echo "# own compile cost per unit (alone minus its preprocessor lines alone), CPU seconds"
echo "# $(machine_line)"
echo "| unit | g++ -Og | own | peak MB | clang++ -O0 | own | peak MB |"
echo "|---|---|---|---|---|---|---|"
awk '
  { key = $2 SUBSEP $3; t[$1, key] = $4; m[$1, key] = $5; seen[$3] = 1 }
  END {
    for (u in seen) {
      g = "g++" SUBSEP u; c = "clang++" SUBSEP u
      go = t["unit", g] - t["heads", g]; if (go < 0.01) go = 0.01
      co = t["unit", c] - t["heads", c]; if (co < 0.01) co = 0.01
      printf "%s %.2f %.2f %d %.2f %.2f %d\n", u, t["unit", g], go, m["unit", g], t["unit", c], co, m["unit", c]
    }
  }' "$WORK/rows" | sort -k3,3gr >"$WORK/table"
awk '{ printf "| `%s` | %s | %s | %s | %s | %s | %s |\n", $1, $2, $3, $4, $5, $6, $7 }' "$WORK/table"
awk '{ g += $3; c += $6 } END { printf "| sum of own costs | | %.2f | | | %.2f | |\n", g, c }' "$WORK/table"
echo
echo "const UNIT_COST: &[(&str, u32, u32)] = &["
sort "$WORK/table" | awk '{ printf "    (\"%s\", %d, %d),\n", $1, $3 * 1000 + 0.5, $6 * 1000 + 0.5 }'
echo "];"
bytes="$(cat "${units[@]}" | wc -c)"
awk -v bytes="$bytes" '{ g += $3; c += $6 } END {
  printf "const COST_PER_KIB: (u64, u64) = (%d, %d);\n", g * 1000 * 1024 / bytes, c * 1000 * 1024 / bytes }' "$WORK/table"
