#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# POSIX headers stay inside the platform: they are included only by the .cpp files of
# src/platform/ and its host folders, and a platform header that carries them (directly or
# through another header) is included only there and by the entry points src/main_*.cpp, which
# set the hosts up. Prints every other file that reaches one and fails; run from the top folder.
set -euo pipefail
posix='#include\s*<(unistd|fcntl|spawn|dirent|signal|poll|termios|pthread|dlfcn|pwd|grp|glob|libgen|sched|semaphore|syslog|netdb|sys/[a-z_/]+)\.h>'
platform_file='^src/platform/([a-z_]+/)?[a-z0-9_]+\.(cpp|h)$'

# The files of kind $1 under src/ that include one of the headers listed in $2.
includers_of() {
  local names
  names=$(sed 's|^src/||; s|\.|\\.|g' <<<"$2" | paste -sd'|')
  if [ -n "$names" ]; then
    grep -rlE "#include\s*\"($names)\"" src --include="$1" || true
  fi
}

carriers=$(grep -rlE "$posix" src --include='*.h' | sort || true)
while :; do
  more=$(printf '%s\n%s\n' "$carriers" "$(includers_of '*.h' "$carriers")" | sed '/^$/d' | sort -u)
  [ "$more" = "$carriers" ] && break
  carriers=$more
done

outside=$(
  {
    grep -rlE "$posix" src --include='*.cpp' | grep -vE "$platform_file" || true
    printf '%s\n' "$carriers" | grep -vE "$platform_file" || true
    includers_of '*.cpp' "$carriers" | grep -vE "$platform_file" | grep -vE '^src/main_[a-z]+\.cpp$' || true
  } | sed '/^$/d' | sort -u
)
if [ -n "$outside" ]; then
  echo "POSIX headers reach files outside the platform:" >&2
  echo "$outside" >&2
  exit 1
fi
