#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts the host on a
# fresh working copy of the sample configuration tree. Without a display the
# host runs headless over the sample tree and saves a picture of each page.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${ZELK_RUN_BUILD:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BENCH=OFF
cmake --build "$build" -j "$(nproc)"
state=$(mktemp -d "${TMPDIR:-/tmp}/zelk-config-XXXXXX")
echo "Sample repository and working copy: $state"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are unset): running the host headless over the sample tree."
  "$build/bin/zelk-config" --headless --sample "$PWD/examples/site" --state "$state" \
    --screenshots "$state/screenshots" "$@"
  echo "The pictures of the pages are in $state/screenshots"
  exit 0
fi
exec "$build/bin/zelk-config" --sample "$PWD/examples/site" --state "$state" "$@"
