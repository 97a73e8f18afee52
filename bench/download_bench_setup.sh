#!/usr/bin/env bash
# Installs what the download and update benches compare the program with: nginx (its own instance
# serves the package), aria2c and curl, and zip, unzip and 7-Zip (`7z`, which reads split zip
# archives) for the update bench's chains. Only the missing Debian packages are installed; a system
# nginx that the package installation starts is stopped again, so the bench's own instance is the
# only one.
set -euo pipefail

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)

missing=()
command -v nginx >/dev/null || [ -x /usr/sbin/nginx ] || missing+=(nginx-light)
command -v aria2c >/dev/null || missing+=(aria2)
command -v curl >/dev/null || missing+=(curl)
command -v zip >/dev/null || missing+=(zip)
command -v unzip >/dev/null || missing+=(unzip)
command -v 7z >/dev/null || missing+=(p7zip-full)
if [ "${#missing[@]}" -gt 0 ]; then
  "${sudo[@]}" apt-get update -o DPkg::Lock::Timeout=300
  # No service is started while the packages are installed.
  policy=/usr/sbin/policy-rc.d
  if [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | "${sudo[@]}" tee "$policy" >/dev/null
    "${sudo[@]}" chmod +x "$policy"
    # Removed again also when the installation fails.
    trap '"${sudo[@]}" rm -f "$policy"' EXIT
  fi
  # Waits for another installation that holds the package lock.
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "${missing[@]}"
fi

# A system nginx started anyway (by an earlier installation, for example) is stopped.
if [ -s /run/nginx.pid ] && kill -0 "$(cat /run/nginx.pid)" 2>/dev/null; then
  "${sudo[@]}" /usr/sbin/nginx -s stop || true
fi
echo "nginx: $(/usr/sbin/nginx -v 2>&1), aria2c: $(aria2c --version | head -1), $(curl --version | head -1), $(zip -v | sed -n 2p), $(unzip -v | head -1), $(7z i | grep -m1 -o '7-Zip[^:]*')"
