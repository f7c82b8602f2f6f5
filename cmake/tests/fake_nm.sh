#!/bin/sh
# Stands in for nm in the export check's own test: a listing whose
# addresses end in letters that are also symbol types.
cat <<'LISTING'
000000000000123d T load_zelk_config_plugin_desc
000000000000456b T zelk_config_plugin_debug
00000000000078bd d local_data
LISTING
