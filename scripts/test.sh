#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang, with the libFuzzer targets) and runs every test through CTest,
# with a private MariaDB server for the database tests (stopped at the end,
# whatever happened; the exit code stays CTest's).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${ZELK_TEST_BUILD:-build-test}
jobs=${ZELK_JOBS:-$(nproc)}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DZELK_SANITIZE=ON -DZELK_FUZZ=ON -DZELK_WERROR=ON
cmake --build "$build" -j "$jobs"
db_env=$(bash scripts/mariadb-test-server.sh start)
eval "$db_env"
here=$PWD
trap 'bash "$here/scripts/mariadb-test-server.sh" stop "$ZELK_DB_DIR"' EXIT
cd "$build"
ctest --output-on-failure -j "$jobs" "$@"
