#!/usr/bin/env bash
# Sets Тарвел up on a Debian machine and either starts it or runs every test.
#   bash setup.sh run    install what is missing, build, lay out the installation, start the menu
#   bash setup.sh test   install what is missing, build with sanitizers, run every test
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
what=${1:-run}

packages=(cmake make g++ libgtest-dev tmux)
install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
}

jobs=$(nproc 2>/dev/null || echo 2)

case "$what" in
  run)
    install_missing
    # The build speaks only when it fails, so nothing is left behind the menu.
    if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARVEL_TESTS=OFF &&
           cmake --build build -j"$jobs"; } >build.log 2>&1; then
      cat build.log >&2
      exit 1
    fi
    # The installation: drive D holds the programs in \TARVEL, drive E the texts,
    # drive C the user's home. TARVEL_HOME moves it; TARVEL_DRIVES may replace the map.
    home=${TARVEL_HOME:-$HOME/tarvel}
    mkdir -p "$home/D/TARVEL" "$home/E"
    for exe in build/bin/*.EXE; do
      # Copies, not links: the set-up program rewrites TARMENU.EXE in place.
      cp -f "$exe" "$home/D/TARVEL/"
    done
    export TARVEL_DRIVES=${TARVEL_DRIVES:-"C=$HOME;D=$home/D;E=$home/E"}
    export TARVEL_LPT1=${TARVEL_LPT1:-"$home/LPT1.PRN"}
    export PATH="$home/D/TARVEL:$PATH"
    cd "$home/E"
    if [ -x "$home/D/TARVEL/TARMENU.EXE" ]; then
      exec "$home/D/TARVEL/TARMENU.EXE"
    fi
    exec "$home/D/TARVEL/TR-EDIT.EXE" - NEW.TXT 0
    ;;
  test)
    install_missing
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTARVEL_SANITIZE=ON >/dev/null
    cmake --build build-test -j"$jobs"
    cd build-test
    ctest -j"$jobs" --output-on-failure --timeout 300
    ;;
  *)
    echo "usage: bash setup.sh run|test" >&2
    exit 2
    ;;
esac
