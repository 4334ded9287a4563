#!/usr/bin/env bash
# The .deb passes lintian without an error, installs with apt on a fresh Debian 12 and
# its programs do their work there. A pristine root (debootstrap) is kept under the
# build tree; every run installs into a throwaway copy of it, so nothing an earlier run
# installed can stand in for a dependency the package forgot. Exit 77 (skipped), with the
# reason, on a machine that cannot make such a root.
set -euo pipefail
build=$1
raiz=$build/debian12
copia=$build/debian12-prueba
paquetes=$build/paquete-deb
espejo=http://deb.debian.org/debian

omitir() {
  echo "se omite: $*"
  exit 77
}
quitar_copia() { rm -rf --one-file-system "$copia"; }

[ "$(id -u)" -eq 0 ] || omitir "debootstrap y chroot necesitan root"
command -v debootstrap >/dev/null || omitir "debootstrap no está instalado (scripts/setup test)"
command -v lintian >/dev/null || { echo "lintian no está instalado (scripts/setup test)" >&2; exit 1; }

if [ ! -f "$raiz/.completa" ]; then
  rm -rf --one-file-system "$raiz"
  if ! debootstrap --variant=minbase bookworm "$raiz" "$espejo" >"$build/debootstrap.log" 2>&1; then
    tail -n 5 "$build/debootstrap.log"
    rm -rf --one-file-system "$raiz"
    omitir "debootstrap no pudo crear la raíz de Debian 12 desde $espejo"
  fi
  touch "$raiz/.completa"
fi

rm -rf "$paquetes"
(cd "$build" && cpack -G DEB -B "$paquetes" >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
deb=$(ls "$paquetes"/znmrplns_*.deb)
estado=0
informe=$(lintian --fail-on error --info "$deb" "$paquetes"/*.ddeb 2>&1) || estado=$?
informe=$(grep -v "^running with root privileges" <<<"$informe" || true)
echo "lintian: ${informe:-nada que señalar}"
[ "$estado" -eq 0 ] || { echo "lintian encontró errores en el paquete" >&2; exit 1; }

# The pristine root stays as debootstrap left it; only the archives apt downloads into
# the copy are kept in it, so the next run need not fetch them again.
quitar_copia
trap quitar_copia EXIT
cp -a "$raiz" "$copia"
cp /etc/resolv.conf "$copia/etc/resolv.conf"
cp "$deb" "$copia/tmp/"
# Packages install their services stopped, as in any chroot; and a copy thrown away
# after the run needs no fsync from dpkg.
printf '#!/bin/sh\nexit 101\n' >"$copia/usr/sbin/policy-rc.d"
chmod 755 "$copia/usr/sbin/policy-rc.d"
echo force-unsafe-io >"$copia/etc/dpkg/dpkg.cfg.d/znmrplns-prueba"
echo 'Dpkg::Use-Pty "0";' >"$copia/etc/apt/apt.conf.d/znmrplns-prueba"

# Nothing is mounted into the copy (no /proc, no /dev/pts): nothing can outlive a run
# that is killed, and it works as well inside a chroot.
dentro() {
  chroot "$copia" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive bash -euo pipefail -c "$1"
}

# Fresh lists each run (a kept root's go stale); without the network, the kept ones.
dentro "apt-get update -qq" || echo "aviso: apt-get update falló; se usan las listas guardadas"
dentro "apt-get install -y -qq --no-install-recommends /tmp/${deb##*/} >/dev/null"
cp -n "$copia"/var/cache/apt/archives/*.deb "$raiz/var/cache/apt/archives/" 2>/dev/null || true
dentro '
  # Quiet while it works; what it said when it fails.
  callado() { local s; s=$("$@" 2>&1) || { echo "$s" >&2; return 1; }; }
  version=$(znmrplns --version)
  echo "$version"
  [[ $version == "znmrplns "* ]]
  mkdir /tmp/demo && cd /tmp/demo
  callado znmrplns db create --target demo.db
  callado znmrplns generate -q -d demo.db -u DEMO -o .
  callado znmrplns pdf -q -d demo.db DEMOZNmRplns.txt -o demo.pdf
  [ "$(head -c 5 demo.pdf)" = "%PDF-" ]
  for pagina in znmrplns znmrplns-host; do test -f /usr/share/man/man1/$pagina.1.gz; done
  # The completion alone, in a bash without bash-completion (only recommended).
  palabras=$(bash -c "source /usr/share/bash-completion/completions/znmrplns
    COMP_WORDS=(znmrplns gen); COMP_CWORD=1; _znmrplns; echo \${COMPREPLY[*]}")
  [ "$palabras" = generate ]
'
# Only now the display: the programs above ran without the X server libraries.
dentro "apt-get install -y -qq --no-install-recommends xvfb xauth >/dev/null"
cp -n "$copia"/var/cache/apt/archives/*.deb "$raiz/var/cache/apt/archives/" 2>/dev/null || true
dentro '
  cd /tmp/demo
  salida=$(xvfb-run -a znmrplns-host -d demo.db -u DEMO --close-after 1000 -v 2>&1)
  echo "$salida" | grep "formulario FrmNmRPlns incrustado"
  echo "$salida" | grep "módulo descargado"
'
