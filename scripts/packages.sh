# need_packages PACKAGE...: installs the missing Debian packages as root,
# else fails naming them. Does nothing where there is no dpkg. Sourced by
# scripts/lib.sh and bench/lib.sh; under scripts/lib.sh apt's output goes to
# its logs.
# shellcheck shell=bash

need_packages() {
  command -v dpkg-query >/dev/null || return 0
  local missing=() p status
  for p in "$@"; do
    status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)"
    [[ "$status" == *"ok installed"* ]] || missing+=("$p")
  done
  ((${#missing[@]})) || return 0
  if [[ "$(id -u)" != 0 ]]; then
    echo "error: missing packages: ${missing[*]} (run as root to install them)" >&2
    exit 1
  fi
  echo "installing ${missing[*]}"
  if declare -F logged >/dev/null; then
    logged apt-update apt-get update
    logged apt-install env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  else
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
  fi
}
