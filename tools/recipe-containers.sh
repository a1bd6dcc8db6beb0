# Sourced by the recipe trials (tools/try-standalone-recipes, tools/try-league-recipe):
# reads the sysop guide's blocks, and makes, boots and enters Debian 12 containers copied
# from one fresh Debian kept in $BASE (default /var/tmp/quorvan-recipes-base). Each
# container is named; `on NAME command...` runs a command inside it as root. Everything
# made goes at exit (the trees stay with KEEP=1).
# shellcheck shell=bash

guide=docs/sysop-guide.md

# The first ```sh block of the section under the heading that starts with $1.
recipe() {
  awk -v heading="$1" '
    index($0, heading) == 1 { found = 1; next }
    !found { next }
    inside && /^```$/ { if (shell) exit; inside = 0; next }
    inside { if (shell) print; next }
    /^#/ { exit }
    /^```sh$/ { inside = 1; shell = 1; next }
    /^```/ { inside = 1 }' "$guide"
}

# Every ```sh block of the section under the heading that starts with $1, one after another.
recipes() {
  awk -v heading="$1" '
    index($0, heading) == 1 { found = 1; next }
    !found { next }
    inside && /^```$/ { inside = 0; shell = 0; next }
    inside { if (shell) print; next }
    /^#/ { exit }
    /^```sh$/ { inside = 1; shell = 1; next }
    /^```/ { inside = 1 }' "$guide"
}

# The $2-th block of text (``` with no language: a file's lines) of the section under the
# heading that starts with $1.
text_block() {
  awk -v heading="$1" -v wanted="$2" '
    index($0, heading) == 1 { found = 1; next }
    !found { next }
    inside && /^```$/ { if (plain && count == wanted) exit; inside = 0; next }
    inside { if (plain && count == wanted) print; next }
    /^#/ { exit }
    /^```$/ { inside = 1; plain = 1; count++; next }
    /^```/ { inside = 1; plain = 0 }' "$guide"
}

base=${BASE:-/var/tmp/quorvan-recipes-base}
trees=$(mktemp -d /var/tmp/quorvan-recipes.XXXXXX)
declare -A nspawn_of init_of
# Run at exit: the containers are stopped, then the trial's own cleanup_steps run.
cleanup_steps=()
cleanup_containers() {
  local name step
  for name in "${!nspawn_of[@]}"; do
    kill "${nspawn_of[$name]}" 2>/dev/null && wait "${nspawn_of[$name]}" 2>/dev/null
  done
  for step in "${cleanup_steps[@]}"; do eval "$step" || true; done
  if [[ -z ${KEEP:-} ]]; then rm -rf "$trees"; else echo "the containers' trees: $trees"; fi
}
trap cleanup_containers EXIT

# The fresh Debian, made once.
ensure_base() {
  [[ -x $base/usr/lib/systemd/systemd ]] && return
  echo "=== a fresh Debian 12 in $base, kept for the next trial"
  rm -rf "$base"
  debootstrap --variant=minbase --include=systemd,systemd-sysv,dbus,ca-certificates \
    bookworm "$base" http://deb.debian.org/debian >"$trees/debootstrap.log" 2>&1 ||
    { tail "$trees/debootstrap.log"; rm -rf "$base"; exit 1; }
}

# A container's tree NAME, copied from $2 (default the fresh Debian), with the package
# $deb in /root/build as the guide's install line expects it.
make_tree() {
  local name=$1 from=${2:-$base}
  mkdir "$trees/$name"
  cp -a "$from/." "$trees/$name/"
  mkdir -p "$trees/$name/root/build"
  cp "${deb:?}" "$trees/$name/root/build/"
  echo "$name" >"$trees/$name/etc/hostname"
  # What Debian's installer writes (debootstrap writes none): off the host's network, the
  # name localhost is known only from here.
  printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' \
    "$name" >"$trees/$name/etc/hosts"
  # apt-get asks before it installs; the answer is yes, as a sysop would give it.
  echo 'APT::Get::Assume-Yes "true";' >"$trees/$name/etc/apt/apt.conf.d/90yes"
}

# Boots the tree NAME with systemd, in the network namespace $2 when given (else the
# host's network), and waits until its basic system is up.
boot_container() {
  local name=$1 network=()
  [[ -n ${2-} ]] && network=(--network-namespace-path="/run/netns/$2")
  systemd-nspawn --quiet --keep-unit --register=no "${network[@]}" -D "$trees/$name" -b \
    </dev/null >"$trees/$name.boot.log" 2>&1 &
  nspawn_of[$name]=$!
  local init=
  for _ in $(seq 60); do
    init=$(pgrep -P "${nspawn_of[$name]}" -x systemd || true)
    [[ -n $init ]] && break
    sleep 1
  done
  [[ -n $init ]] || { cat "$trees/$name.boot.log"; exit 1; }
  init_of[$name]=$init
  # Sockets and services can be started once the basic system is up.
  until [[ $(on "$name" systemctl is-active basic.target || true) == active ]]; do sleep 1; done
}

# Runs a command in the container NAME as root, with a root login's plain environment.
on() {
  local name=$1
  shift
  nsenter -t "${init_of[$name]}" -a env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
    TERM=ansi LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"
}

# The guide's install line, run in the container NAME from /root.
install_package() {
  local install
  install=$(grep -m1 '^apt-get install ./build/quorvan_' "$guide")
  on "$1" sh -ec "cd /root && $install" | tail -3
  [[ -e $trees/$1/root/build/$(basename "$deb") ]] ||
    { echo "the guide installs a package the build did not make: $install" >&2; exit 1; }
}
