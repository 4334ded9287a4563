#!/usr/bin/env bash
# The .deb installs on a fresh Debian 12 and its program runs: cpack in the build tree,
# then, in a debootstrap root, the package's declared dependencies from the archive,
# dpkg -i and `znmrplns --version`. The root is made once and kept under the build
# tree; later runs only reinstall the package. Exit 77 (skipped) without debootstrap
# or root.
set -euo pipefail
build=$1

command -v debootstrap >/dev/null || { echo "debootstrap no está instalado: se omite"; exit 77; }
[ "$(id -u)" -eq 0 ] || { echo "debootstrap y chroot necesitan root: se omite"; exit 77; }

raiz=$build/debian12
if [ ! -f "$raiz/.completa" ]; then
  rm -rf "$raiz"
  if ! debootstrap --variant=minbase bookworm "$raiz" http://deb.debian.org/debian >"$build/debootstrap.log" 2>&1; then
    tail -n 20 "$build/debootstrap.log"
    exit 1
  fi
  cp /etc/resolv.conf "$raiz/etc/resolv.conf"
  chroot "$raiz" apt-get update -qq
  touch "$raiz/.completa"
fi

paquetes=$build/paquete-deb
rm -rf "$paquetes"
(cd "$build" && cpack -G DEB -B "$paquetes" >/dev/null)
deb=$(ls "$paquetes"/*.deb)
cp "$deb" "$raiz/tmp/znmrplns.deb"

# Only what the package declares: a library it forgot would make the program fail below.
dependencias=$(dpkg-deb -f "$deb" Depends | sed -E 's/ \([^)]*\)//g; s/,/ /g')
# shellcheck disable=SC2086
DEBIAN_FRONTEND=noninteractive chroot "$raiz" apt-get install -y -qq --no-install-recommends $dependencias >/dev/null
chroot "$raiz" dpkg -i /tmp/znmrplns.deb >/dev/null
version=$(chroot "$raiz" znmrplns --version)
echo "$version"
[[ $version == "znmrplns "* ]]
chroot "$raiz" test -f /usr/share/man/man1/znmrplns.1
chroot "$raiz" test -f /usr/share/bash-completion/completions/znmrplns
