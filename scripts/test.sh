#!/usr/bin/env bash
# Builds everything and runs the tests; the exit code is that of ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build build -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
# The python3 first on PATH may not see Debian's packages (pyftpdlib).
export STATION_PYTHON=/usr/bin/python3

set +e
ctest --test-dir build --output-on-failure -j8
status=$?
set -e
exit $status
