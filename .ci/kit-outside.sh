#!/usr/bin/env bash
# The kit as a door author has it: installed from the build into a staging tree under /usr,
# the example doors copied out of the tree, built against it with CMake and with pkg-config
# and tested on its test kit, and the hello door run as a BBS runs a door; and the tree taken
# into a door's own project with add_subdirectory().
#
#   .ci/kit-outside.sh [build directory]      (default build; the build is already made)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
tree=$PWD

# The work lies at the same place in every build, so that the compiler cache knows the
# subproject's files from the last run (the example door is built without it).
work=$(realpath "$build")/kit-outside
rm -rf "$work"
mkdir "$work"
trap 'rm -rf "$work"' EXIT
staging=$work/staging
step() { echo "--- $1: $(($(date +%s%N) / 1000000 - started)) ms"; }

started=$(($(date +%s%N) / 1000000))
DESTDIR=$staging cmake --install "$build" --prefix /usr >/dev/null
step "installed into a staging tree"
# /etc is the package's alone (the logs' rotation): an install under a prefix leaves it be.
test ! -e "$staging/etc"
# The library's directory is /usr/lib or Debian's multiarch one below it.
library=$(find "$staging/usr/lib" -name libquorvan-kit.a)
pkg_config_path=$(dirname "$library")/pkgconfig
headers=("$staging"/usr/include/quorvan/*.h)
echo "the installed face: ${#headers[@]} headers, $(cat "${headers[@]}" | wc -l) lines;" \
  "libquorvan-kit.a $(du -k "$library" | cut -f1) KiB," \
  "libquorvan-kit-testing.a $(du -k "$(dirname "$library")/libquorvan-kit-testing.a" | cut -f1) KiB"

# Every example door, copied out of the tree, built with CMake, found through the staging
# tree's prefix, and its tests run on the installed test kit. No compiler cache: these are
# the cold builds an author's first builds are. (CI builds them again with pkg-config, and
# runs their tests, from the installed package.)
for example in examples/*/; do
  name=$(basename "$example")
  cp -r "$example" "$work/$name-cmake"
  started=$(($(date +%s%N) / 1000000))
  cmake -S "$work/$name-cmake" -B "$work/$name-cmake/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_PREFIX_PATH="$staging/usr" >/dev/null
  cmake --build "$work/$name-cmake/build" >/dev/null
  step "$name built with CMake and its tests (configure and build, cold)"
  ctest --test-dir "$work/$name-cmake/build" --output-on-failure >/dev/null
  echo "$name: its tests passed on the installed test kit"
done
# The pkg-config files name the staging tree from where they lie.
pkg_config_flags=$(PKG_CONFIG_PATH=$pkg_config_path pkg-config --cflags --libs quorvan-kit-testing)
[[ $pkg_config_flags == *"$pkg_config_path/"*"/include"* ]]
[[ $pkg_config_flags == *"-lquorvan-kit-testing"*"-lquorvan-kit"* ]]
[[ $pkg_config_flags != *"$tree/include"* ]]
# With pkg-config alone, the hello door (the others are built so from the package).
started=$(($(date +%s%N) / 1000000))
PKG_CONFIG_PATH=$pkg_config_path make -s -C "$work/hello_door-cmake" hello_door >/dev/null
step "hello_door built with pkg-config (cold)"

# Run as a BBS runs it: a DOOR.SYS named by door.cfg, the caller's connection on standard
# input and output (/FD, a socket pair), one answer typed. It exits 0 having written the
# drop file back.
node=$work/node1
mkdir "$node"
cp dist/DOOR.SYS.sample "$node/DOOR.SYS"
touch -d '2000-01-01' "$node/DOOR.SYS"
printf '%s\n' "$node/DOOR.SYS" "Staging BBS" Sam Sysop >"$node/door.cfg"
started=$(($(date +%s%N) / 1000000))
(cd "$node" && QUORVAN_DATA=$node "$tree/.ci/run-door-as-bbs.py" "favourite colour? " $'blue\r' \
  "$work/hello_door-cmake/build/hello_door" door.cfg /FD >said)
step "ran under a DOOR.SYS"
# DOOR.SYS says the caller takes colour: the text is read without its colour sequences.
sed 's/\x1b\[[0-9;]*[A-Za-z]//g' "$node/said" >"$node/text"
grep -q "Hello, JOHN, and welcome to Staging BBS." "$node/text"
grep -q "So it is blue." "$node/text"
grep -q $'\x1b\[1;31;40mJOHN' "$node/said"
[[ -n $(find "$node/DOOR.SYS" -newermt 2001-01-01) ]]
"$work/hello_door-cmake/hello_door" --version | grep -q "^hello_door 1.0$"
echo "the example door built outside the tree both ways, ran and wrote DOOR.SYS back"

# The tree as a subproject: its targets are there for the door's project, with their
# include directories and the face's headers where a door finds them. The door's own sources
# are compiled (linking it would build every layer of the kit once more, cold, for nothing
# the tree's own build does not already link).
cp -r tests/subproject "$work/subproject"
started=$(($(date +%s%N) / 1000000))
cmake -S "$work/subproject" -B "$work/subproject/build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DQUORVAN_TREE="$tree" >/dev/null
door_objects=$(ninja -C "$work/subproject/build" -t targets all |
  grep -o '^CMakeFiles/door\.dir/[^:]*\.o')
[[ $(wc -l <<<"$door_objects") -eq 2 ]]
# shellcheck disable=SC2086 # one object file a word
ninja -C "$work/subproject/build" $door_objects >/dev/null
step "compiled a door on the tree as a subproject"
[[ ! -e $work/subproject/build/quorvan/quorvan ]]
