#!/usr/bin/env bash
# Installs the Debian packages of scripts/debian-packages.txt that are missing.
# A package followed by "without-recommends" comes without the packages it
# only recommends (KWin's would bring a whole desktop).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
missing=()
missing_bare=()
while read -r pkg option; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' && continue
  if [ "$option" = "without-recommends" ]; then missing_bare+=("$pkg"); else missing+=("$pkg"); fi
done < <(grep -v -E '^\s*(#|$)' "$here/debian-packages.txt")
if [ $((${#missing[@]} + ${#missing_bare[@]})) -gt 0 ]; then
  echo "Installing: ${missing[*]} ${missing_bare[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  [ ${#missing[@]} -eq 0 ] ||
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
  [ ${#missing_bare[@]} -eq 0 ] ||
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing_bare[@]}"
fi
