#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The short fuzz run of ./test: every target for 20 seconds (or $1), all at once, with clang.
exec "$(dirname "$0")/fuzz-run.sh" time "${1:-20}"
