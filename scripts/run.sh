#!/usr/bin/env bash
# Builds the program and starts it in its program folder ($STATION_DIR, or
# station/ under the checkout).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: set DISPLAY (or run under xvfb-run) to open the station window."
  exit 1
fi

bash scripts/deps.sh

if [[ ! -f build-release/CMakeCache.txt ]]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build build-release -j"$(nproc)"

dir="${STATION_DIR:-$root/station}"
mkdir -p "$dir"
for pic in no_file.png process.png; do
  if [[ ! -f "$dir/$pic" ]]; then
    if [[ ! -f "build-release/assets/$pic" ]]; then
      echo "The build made no build-release/assets/$pic." >&2
      exit 1
    fi
    cp "build-release/assets/$pic" "$dir/$pic"
  fi
done

cd "$dir"
exec "$root/build-release/station" "$@"
