#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts the host on a
# fresh working copy of the sample configuration tree.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${ZELK_RUN_BUILD:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
if [ ! -x "$build/bin/zelk-config" ]; then
  echo "The host application is not built yet."
  exit 0
fi
exec "$build/bin/zelk-config" --sample "$PWD/examples/site" "$@"
