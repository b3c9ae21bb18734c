#!/usr/bin/env bash
# Builds everything and runs the tests twice: a plain build, then one built
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan), where any
# sanitizer report fails the test that made it. SANITIZE=0 skips the second
# run. The exit code is non-zero when either run failed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

export QT_QPA_PLATFORM=offscreen
# The python3 first on PATH may not see Debian's packages (pyftpdlib).
export STATION_PYTHON=/usr/bin/python3

run_suite() {
  local dir=$1
  shift
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" || return 1
  fi
  cmake --build "$dir" -j"$(nproc)" || return 1
  ctest --test-dir "$dir" --output-on-failure -j8
}

set +e
run_suite build
status=$?
if [[ "${SANITIZE:-1}" != 0 ]]; then
  echo "== the suite again under AddressSanitizer and UndefinedBehaviorSanitizer"
  run_suite build-asan -DSTATION_SANITIZE=ON
  asan=$?
  [[ $status -ne 0 ]] || status=$asan
fi
set -e
exit $status
