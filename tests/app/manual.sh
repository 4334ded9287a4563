#!/usr/bin/env bash
# The manual pages and the completion name every command and every option that the
# programs' --help shows: an option added to a program and forgotten there fails here.
set -euo pipefail
znmrplns=$1 anfitrion=$2 empaque=$3
fallos=0

opciones() { "$@" --help | grep -oE -- '(^|[ ,])--[a-z][a-z-]*' | tr -d ' ,' | sort -u; }
en_groff() { sed 's/-/\\-/g' <<<"$1"; }

exigir() {  # exigir FILE WHAT TEXT...: every TEXT in FILE
  local archivo=$1 que=$2 texto
  shift 2
  for texto in "$@"; do
    grep -qF -- "$texto" "$archivo" || { echo "${archivo##*/} no nombra $que «$texto»" >&2; fallos=$((fallos + 1)); }
  done
}

mapfile -t comandos < <("$znmrplns" --help | sed -n '/^Comandos:/,/^$/p' | grep -oE '^  [a-z]+' | tr -d ' ')
for comando in "${comandos[@]}"; do
  exigir "$empaque/znmrplns.1" "la orden" ".B znmrplns $comando"
  exigir "$empaque/znmrplns.bash-completion" "la orden" "$comando"
done
for orden in "" "db create" "db info" generate pdf export; do
  # shellcheck disable=SC2086
  mapfile -t largas < <(opciones "$znmrplns" $orden)
  for opcion in "${largas[@]}"; do
    exigir "$empaque/znmrplns.1" "la opción" "$(en_groff "$opcion")"
    exigir "$empaque/znmrplns.bash-completion" "la opción" "$opcion"
  done
done
mapfile -t largas < <(opciones "$anfitrion")
for opcion in "${largas[@]}"; do exigir "$empaque/znmrplns-host.1" "la opción" "$(en_groff "$opcion")"; done
[ "$fallos" -eq 0 ]
