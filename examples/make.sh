#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Regenerates the example circuits of this folder from their key scripts in
# make/: Korvane itself, run headless, types each circuit into the New
# dialogue, places every device with Alter > Gate > Move and saves it with
# File > Save here. Usage: examples/make.sh [path/to/korvane]
# (default: build/korvane of this repository).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
korvane=${1:-$here/../build/korvane}
cd "$here"
for keys in make/*.keys; do
    name=$(basename "$keys" .keys)
    transcript=$("$korvane" --display headless --keys "$keys" --transcript -)
    if grep -q "Save failed." <<<"$transcript" || [ ! -f "$name.KVN" ]; then
        echo "make.sh: $keys did not save $name.KVN" >&2
        exit 1
    fi
    echo "$name.KVN"
done
