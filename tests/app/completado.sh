#!/usr/bin/env bash
# The bash completion sourced on its own, in a bash without bash-completion loaded:
# commands, options, values, and files or folders where an option takes them.
set -euo pipefail
completado=$(realpath "$1")
carpeta=$(mktemp -d)
trap 'rm -rf "$carpeta"' EXIT
mkdir "$carpeta/datos"
touch "$carpeta/demo.db"
cd "$carpeta"
fallos=0

esperar() {  # esperar "WORDS..." EXPECTED
  local obtenido
  obtenido=$(env -i bash --norc --noprofile -c 'source "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMPREPLY=(); _znmrplns
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " "' _ "$completado" $1 "${3:-}")
  if [ "$obtenido" != "$2" ]; then
    echo "«$1 ${3:-}»: se esperaba «$2» y salió «$obtenido»" >&2
    fallos=$((fallos + 1))
  fi
}

esperar "znmrplns" "generate " gen
esperar "znmrplns db" "--help create info " ""
esperar "znmrplns generate --engine" "postgresql sqlite " ""
esperar "znmrplns generate" "--decimal " --dec
esperar "znmrplns generate -o" "datos " d
esperar "znmrplns pdf -o" "datos demo.db " d
esperar "znmrplns generate --database" "datos demo.db " d
[ "$fallos" -eq 0 ]
