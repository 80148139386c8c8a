#!/usr/bin/env bash
# ensure-packages.sh GROUP...: installs the Debian packages of those groups of
# scripts/packages.txt that are missing, when run as root; otherwise prints the one command
# that would and fails.
set -euo pipefail
list="$(dirname "$0")/packages.txt"
wanted=()
for group in "$@"; do
  line=$(grep -E "^$group:" "$list") || { echo "ensure-packages: no group '$group' in $list" >&2; exit 2; }
  read -ra names <<<"${line#*:}"
  wanted+=("${names[@]}")
done
missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | sort -u)
if [ "$(id -u)" -ne 0 ]; then
  echo "missing packages; install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
apt-get update -q >/dev/null
apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
