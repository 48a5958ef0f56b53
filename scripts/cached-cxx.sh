#!/bin/sh
# The C++ compiler of the cargo builds of the test command: `cached-cxx.sh
# c++ ARGS...` runs `ccache c++ ARGS...` so that the core is compiled once
# however many cargo target directories build it.
#
# The build script writes its unity chunks into its OUT_DIR, which differs
# between target directories, and the chunk's path is part of what ccache
# hashes. Run from OUT_DIR with OUT_DIR as ccache's base directory, the
# compiler sees the chunk as `unity/chunk_N.cpp` everywhere; the core's own
# sources keep their absolute paths, so a hit needs the same checkout, the
# same compiler and the same flags. (The depfiles then name the chunk
# relative to OUT_DIR, so a rerun of the build script takes the chunk objects
# for stale and compiles them again, which ccache answers at once.)
if [ -n "${OUT_DIR:-}" ] && [ -d "$OUT_DIR" ]; then
  cd "$OUT_DIR" || exit 1
  CCACHE_BASEDIR="$OUT_DIR"
  export CCACHE_BASEDIR
fi
exec ccache "$@"
