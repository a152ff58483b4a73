#!/usr/bin/env bash
# Installs what is missing, builds, and starts Kelmirad. On a first start the program creates
# its sample databases in its base folder (build/data unless KELMIRAD_BASE_DIR says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh
cmake -S . -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Mails over TLS go through the external mail tool beside the program; without it they would
# silently be sent directly.
cmake --build "$root/build" -j "$(nproc)" --target kelmirad SendMail
export KELMIRAD_BASE_DIR=${KELMIRAD_BASE_DIR:-$root/build/data}
exec "$root/build/src/app/kelmirad" "$@"
