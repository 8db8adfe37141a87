#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Reference for the molar mass figure: Debian's python3-periodictable, in-process, parsing each
formula of the list and taking its mass, for at least the given seconds. Prints formulas/s."""
import sys
import time

import periodictable

formulas = [line.strip() for line in open(sys.argv[1], encoding="utf-8") if line.strip()]
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 2.0
done = 0
total = 0.0
start = time.perf_counter()
while time.perf_counter() - start < seconds:
    for text in formulas:
        total += periodictable.formula(text).mass
    done += len(formulas)
elapsed = time.perf_counter() - start
print(f"{done / elapsed:.1f}")
