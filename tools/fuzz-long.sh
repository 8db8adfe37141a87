#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The long fuzz run: every target for a million executions (or $1), all at once, with clang.
exec "$(dirname "$0")/fuzz-run.sh" runs "${1:-1000000}"
