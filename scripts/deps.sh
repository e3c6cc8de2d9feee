#!/usr/bin/env bash
# deps.sh [--tests]: installs the Debian packages that are missing: those building and running
# the program need (scripts/packages.txt and scripts/packages.d/*.txt), and with --tests also
# those of the tests and benchmarks (the *.test.txt lists beside them). Idempotent; works as
# root or through sudo.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
lists=("$here/packages.txt")
for list in "$here"/packages.d/*.txt; do
  [[ "$list" == *.test.txt ]] || lists+=("$list")
done
if [ "${1:-}" = --tests ]; then
  lists+=("$here/packages.test.txt" "$here"/packages.d/*.test.txt)
elif [ -n "${1:-}" ]; then
  echo "usage: deps.sh [--tests]" >&2
  exit 2
fi
mapfile -t wanted < <(cat "${lists[@]}" 2>/dev/null | grep -v -E '^\s*(#|$)' | sort -u)
missing=()
for p in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "Missing packages: ${missing[*]}. Run this as root, or install sudo." >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
echo "Installing: ${missing[*]}"
# Server packages (proftpd, sshd) must not start their services: tests start their own on
# loopback. A policy that refuses every start is put in place for the install, if none is.
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\nexit 101\n' | "${sudo_cmd[@]}" tee "$policy" >/dev/null
  "${sudo_cmd[@]}" chmod 755 "$policy"
  trap '"${sudo_cmd[@]}" rm -f "$policy"' EXIT
fi
"${sudo_cmd[@]}" apt-get update -q
# env: sudo drops variables set in front of it.
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
