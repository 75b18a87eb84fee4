# Shared by scripts/play, scripts/test and scripts/bench: install what is missing, then build.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Every Debian package named in scripts/packages.txt that dpkg does not report as installed.
missing_packages() {
  local pkg
  while read -r pkg; do
    [ -z "$pkg" ] && continue
    case "$pkg" in \#*) continue ;; esac
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$pkg"
    fi
  done <"$ROOT/scripts/packages.txt"
}

ensure_packages() {
  local missing
  missing="$(missing_packages | tr '\n' ' ')"
  [ -z "${missing// /}" ] && return 0
  echo "Installing missing packages: $missing" >&2
  local run=()
  if [ "$(id -u)" -eq 0 ]; then
    run=()
  elif command -v sudo >/dev/null 2>&1; then
    run=(sudo)
  else
    echo "error: these Debian packages are missing and there is no root or sudo to install them: $missing" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # A fresh machine has no package lists yet; refresh them once, then install.
  "${run[@]}" apt-get update -q >&2 || true
  # shellcheck disable=SC2086
  "${run[@]}" apt-get install -y -q --no-install-recommends $missing >&2
}

# build PRESET [TARGETS...]: configure once, then an incremental build.
build() {
  local preset="$1"
  shift
  local dir="$ROOT/build/$preset"
  if [ ! -f "$dir/build.ninja" ]; then
    cmake --preset "$preset" -S "$ROOT" >&2
  fi
  local jobs
  jobs="$(nproc 2>/dev/null || echo 2)"
  cmake --build "$dir" --parallel "$jobs" "${@/#/--target=}" >&2
}
