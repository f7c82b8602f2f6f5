#!/usr/bin/env bash
# Installs what is missing, builds in release mode and starts the host on a
# fresh working copy of the sample configuration tree. Without a display the
# host runs headless over the sample tree and saves a picture of each page.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=${ZELK_RUN_BUILD:-build-release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELK_BENCH=OFF -DZELK_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
# Probe plug-ins of the tests, left by an earlier build of this folder with
# tests, would show beside the alarm plug-ins.
rm -f "$build"/plugins/libzelkprobe*.so "$build"/plugins/libzelkbroken*.so
# The driver-status page reads the status device number from the control
# system's folder, $VX_ROOT/$VX_SYSTEM/config/system/zelk_system.ini, which
# lies outside the working copy: without them, the sample's system folder.
if [ -z "${VX_ROOT:-}" ] && [ -z "${VX_SYSTEM:-}" ]; then
  export VX_ROOT="$PWD/examples" VX_SYSTEM=site_system
fi
state=$(mktemp -d "${TMPDIR:-/tmp}/zelk-config-XXXXXX")
echo "Sample repository and working copy: $state"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display (\$DISPLAY and \$WAYLAND_DISPLAY are unset): running the host headless over the sample tree."
  # The pictures show the sample's alarm system North, with the device-input
  # page open on the module "Hall Sensors", the device-output page on the
  # output "Pump Alarms" (its slot template "pmp" gives the pumps' processes
  # their slots), and the database-output page on the output "Hall log" with
  # the log settings of its process Door_Open.
  "$build/bin/zelk-config" --headless --sample "$PWD/examples/site" --state "$state" \
    --screenshots "$state/screenshots" --system North \
    --navigate "Home/Alarms/Inputs/cZELK acquisition,Hall Sensors;Door_Contact" \
    --navigate "Home/Alarms/Inputs/ZELK Driver Status,Drivers North;Pump_Driver" \
    --navigate "Home/Alarms/Outputs/Zelk Output,Pump Alarms;Door_Open" \
    --navigate "Home/Alarms/Outputs/Database,Hall log;Door_Open" \
    --set "Home/System/Object/Device Type Edit,lvTypes,PumpCtl" \
    --set "Home/System/Object/Device Type Edit,lvParams,Speed" "$@"
  # And the device-input page's three dialogs, opened on the sample tree as a
  # user opens them (examples/inwatch-dialogs.txt), in the same folder.
  "$build/bin/zelk-config" --headless --sample "$PWD/examples/site" --state "$state/dialogs" \
    --screenshots "$state/screenshots" --script "$PWD/examples/inwatch-dialogs.txt" > /dev/null
  # And the database-output page's two bulk dialogs on the output "Hall log"
  # (examples/logvault-dialogs.txt).
  "$build/bin/zelk-config" --headless --sample "$PWD/examples/site" --state "$state/logvault-dialogs" \
    --screenshots "$state/screenshots" --script "$PWD/examples/logvault-dialogs.txt" > /dev/null
  echo "The pictures of the pages and of the dialogs are in $state/screenshots"
  exit 0
fi
exec "$build/bin/zelk-config" --sample "$PWD/examples/site" --state "$state" "$@"
