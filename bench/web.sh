#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The browser edition's figures: builds build-web/site/ (./run --web --build-only), then measures
# it in headless Chromium (bench/web.mjs; options pass through, e.g. --runs 3 --json out.json).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tools/install-deps.sh" test
"$here/tools/build-web.sh" --build-only > /dev/null
NODE_PATH=/usr/share/nodejs exec node "$here/bench/web.mjs" "$here/build-web/site" "$@"
