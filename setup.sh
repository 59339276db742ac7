#!/usr/bin/env bash
# Sets Тарвел up on a Debian machine and either starts it or runs every test.
#   bash setup.sh run    install what is missing, build, lay out the installation, start the menu
#   bash setup.sh menu   start the installed menu again, without building
#   bash setup.sh install  only lay out (or update) the installation from a finished build
#   bash setup.sh test   install what is missing, build with sanitizers, run every test
set -euo pipefail
start_dir=$(pwd -P)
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
# Where `install` takes the built programs from (the tests point it at theirs).
build=${TARVEL_BUILD:-build}

# Copies the built programs into the program directory. A program replaces
# the installed one only when it differs, and a new TARMENU.EXE takes over the
# installed one's configuration block (what the set-up program stored), so an
# update keeps the settings. Copies, not links: the set-up program rewrites
# TARMENU.EXE in place.
install_programs() {
  local dir=$1 stage
  mkdir -p "$dir"
  for exe in "$build"/bin/*.EXE; do
    local name
    name=$(basename "$exe")
    local installed="$dir/$name"
    if [ "$name" = TARMENU.EXE ] && [ -f "$installed" ]; then
      stage=$(mktemp -d "$dir/.new.XXXXXX")
      cp "$exe" "$stage/TARMENU.EXE"
      local rc=0
      "$build/bin/tarmenu_carry_block" "$installed" "$stage" || rc=$?
      # 1: no block to keep (a broken file), the built one stands; a failure keeps the installed one.
      if [ $rc -gt 1 ]; then
        rm -rf "$stage"
        echo "Тарвел: TARMENU.EXE left as installed" >&2
        continue
      fi
      if ! cmp -s "$stage/TARMENU.EXE" "$installed"; then
        chmod 755 "$stage/TARMENU.EXE"
        mv -f "$stage/TARMENU.EXE" "$installed"
      fi
      rm -rf "$stage"
    elif ! cmp -s "$exe" "$installed"; then
      cp "$exe" "$installed.new.$$"
      mv -f "$installed.new.$$" "$installed"
    fi
  done
}

start_menu() {
  local home=$1
  export TARVEL_DRIVES=${TARVEL_DRIVES:-"C=$HOME;D=$home/D;E=$home/E"}
  export TARVEL_LPT1=${TARVEL_LPT1:-"$home/LPT1.PRN"}
  export PATH="$home/D/TARVEL:$PATH"
  cd "$home/E"
  exec "$home/D/TARVEL/TARMENU.EXE"
}

case "$what" in
  run)
    # A relative TARVEL_HOME would name another place once the menu runs in E.
    home=${TARVEL_HOME:-$HOME/tarvel}
    case "$home" in /*) ;; *) home="$start_dir/$home" ;; esac
    echo "Тарвел: checking the packages it needs (cmake, g++, libgtest-dev, tmux)"
    install_missing
    # The build speaks only when it fails, so nothing is left behind the menu.
    echo "Тарвел: building the programs (the first build takes about half a minute; log in build.log)"
    if ! { cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTARVEL_TESTS=OFF &&
           cmake --build build -j"$jobs"; } >build.log 2>&1; then
      cat build.log >&2
      exit 1
    fi
    # The installation: drive D holds the programs in \TARVEL, drive E the texts,
    # drive C the user's home. TARVEL_HOME moves it; TARVEL_DRIVES may replace the map.
    echo "Тарвел: laying out the installation in $home"
    build=build
    install_programs "$home/D/TARVEL"
    mkdir -p "$home/E"
    # The `tarvel` command, where a user's PATH usually finds it.
    cmake --install build --prefix "$HOME/.local" >/dev/null
    echo "Тарвел: the command tarvel is in $HOME/.local/bin (it starts the menu; tarvel --help)"
    case ":$PATH:" in *":$HOME/.local/bin:"*) ;; *) echo "Тарвел: add $HOME/.local/bin to PATH to type tarvel" ;; esac
    echo "Тарвел: starting the menu (again later without building: bash setup.sh menu)"
    start_menu "$home"
    ;;
  install)
    # The installation step of `run` alone, from an existing build.
    home=${TARVEL_HOME:-$HOME/tarvel}
    case "$home" in /*) ;; *) home="$start_dir/$home" ;; esac
    install_programs "$home/D/TARVEL"
    mkdir -p "$home/E"
    ;;
  menu)
    home=${TARVEL_HOME:-$HOME/tarvel}
    case "$home" in /*) ;; *) home="$start_dir/$home" ;; esac
    if [ ! -x "$home/D/TARVEL/TARMENU.EXE" ]; then
      echo "Тарвел: nothing installed in $home yet: run bash setup.sh run first" >&2
      exit 1
    fi
    start_menu "$home"
    ;;
  test)
    install_missing
    cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DTARVEL_SANITIZE=ON >/dev/null
    cmake --build build-test -j"$jobs"
    cd build-test
    ctest -j"$jobs" --output-on-failure --timeout 300
    ;;
  *)
    echo "usage: bash setup.sh run|menu|install|test" >&2
    exit 2
    ;;
esac
