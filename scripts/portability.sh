#!/usr/bin/env bash
# The C++ core beyond Linux and libstdc++, checked on this machine:
#   1. MinGW-w64 g++ against the Windows headers: every unit compiles (in
#      unity groups, as the build script compiles them for a windows-gnu
#      host: -Og, big COFF objects) and the objects link into a DLL with no undefined symbol, so
#      nothing POSIX-only is in the core.
#   2. clang++ against libc++: every unit compiles on its own, so no unit
#      relies on what libstdc++'s headers happen to include.
# Warnings are errors. As root, installs the Debian packages it needs when
# they are missing.
#
# Environment: JOBS (parallel compiles, default: the number of cores),
# VANTREL_BUILD_DIR (scratch directory parent, default build/).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
WORK="${VANTREL_BUILD_DIR:-$ROOT/build}/portability"

source "$ROOT/scripts/lib.sh"
need_packages g++-mingw-w64-x86-64 libc++-dev libc++abi-dev clang

mingw=""
for candidate in x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++; do
  if command -v "$candidate" >/dev/null; then
    mingw="$candidate"
    break
  fi
done
[[ -n "$mingw" ]] || { echo "error: no MinGW-w64 g++ (x86_64-w64-mingw32-g++-posix) found" >&2; exit 1; }

mapfile -t units < <(find macros/core/src -type f -name '*.cpp' | sort)
export CORE_FLAGS="-std=c++20 -Wall -Wextra -Wpedantic -Werror -Imacros/core/src"

# The compiler really targets Windows.
printf '#ifndef _WIN32\n#error "not a Windows compiler"\n#endif\n' | "$mingw" -x c++ -fsyntax-only -

rm -rf "$WORK"
mkdir -p "$WORK/mingw"
# ccache, when present, makes a second run cheap (test.sh sets CCACHE_DIR).
LAUNCHER=""
if command -v ccache >/dev/null; then LAUNCHER=ccache; fi
export MINGW="$mingw" MINGW_OUT="$WORK/mingw" LAUNCHER
mingw_unit() {
  # shellcheck disable=SC2086 # LAUNCHER and CORE_FLAGS are lists of words
  $LAUNCHER "$MINGW" $CORE_FLAGS -Og -Wa,-mbig-obj -c "$1" -o "${1%.cpp}.o"
}
export -f mingw_unit
# The units in unity groups, as the build script compiles them, so that the
# headers are parsed once per group; the libc++ pass below compiles each
# unit on its own.
groups=$((JOBS * 2))
for i in "${!units[@]}"; do
  printf '#include "%s"\n' "$ROOT/${units[$i]}" >>"$WORK/mingw/group_$((i % groups)).cpp"
done
# shellcheck disable=SC2016 # $0 expands in the child shell
printf '%s\n' "$WORK"/mingw/group_*.cpp | xargs -P "$JOBS" -n 1 bash -c 'mingw_unit "$0"' ||
  { echo "error: the core does not compile with $mingw (Windows headers)" >&2; exit 1; }
"$mingw" -shared -o "$WORK/mingw/vantrel_core.dll" "$WORK"/mingw/*.o -static-libgcc -static-libstdc++ \
  -Wl,--no-undefined ||
  { echo "error: the core does not link into a Windows DLL" >&2; exit 1; }
echo "${#units[@]} units compile with $("$mingw" --version | head -1) and link into a Windows DLL"

# shellcheck disable=SC2086
printf '%s\n' "${units[@]}" | xargs -P "$JOBS" -n 1 $LAUNCHER clang++ -stdlib=libc++ $CORE_FLAGS -fsyntax-only ||
  { echo "error: the core does not compile with clang++ and libc++" >&2; exit 1; }
echo "${#units[@]} units compile with $(clang++ --version | head -1) and libc++"
