#!/usr/bin/env bash
# Installs what is missing, builds from scratch, starts the test services and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/install-deps.sh

build="$root/build-test"
rm -rf "$build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELMIRAD_WERROR=ON >/dev/null
cmake --build "$build" -j "$(nproc)"

services=$(mktemp -d /tmp/kelmirad-services.XXXXXX)
trap 'bash "$root/scripts/test-services.sh" stop "$services"' EXIT
bash scripts/test-services.sh start "$services"
# shellcheck disable=SC1091
source "$services/env"

cd "$build"
ctest --output-on-failure -j "$(nproc)"
