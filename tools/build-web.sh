#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the browser edition into build-web/ and serves build-web/site/ (./run --web).
#   tools/build-web.sh [PORT]          build, then serve on http://127.0.0.1:PORT/ (default 8080)
#   tools/build-web.sh --build-only    only build
# The fonts, pictures and data files come from the native build in build/ (made here when
# missing); Emscripten compiles the program against them.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
port=8080
serve=1
case "${1:-}" in
  "") ;;
  --build-only) serve=0 ;;
  *[!0-9]*) echo "usage: ./run --web [PORT | --build-only]" >&2; exit 2 ;;
  *) port=$1 ;;
esac
jobs=${QX_JOBS:-$(nproc)}

"$here/tools/install-deps.sh" web
# Debian's Emscripten finds its JavaScript modules (acorn) there, whichever node runs it.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

if [ ! -f "$here/build/CMakeCache.txt" ]; then
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQX_TESTS=OFF > /dev/null
fi
cmake --build "$here/build" -j "$jobs" --target generated/fonts_data.cpp generated/pictures_data.cpp \
  generated/cells_data.cpp delivered-files
emcmake cmake -S "$here" -B "$here/build-web" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DQX_NATIVE_BUILD="$here/build" > /dev/null
cmake --build "$here/build-web" -j "$jobs"
echo "Web site in build-web/site/"

if [ "$serve" = 1 ]; then
  exec node "$here/tools/serve-web.mjs" "$here/build-web/site" "$port"
fi
