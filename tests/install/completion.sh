#!/usr/bin/env bash
# The bash completion that cmake --install puts in place: bash lists it with
# complete -p, and it completes options and the slot names of the machine
# named with --machine.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
file="$work/prefix/share/bash-completion/completions/tarno"
[ -e "$file" ] || { echo "not installed: $file" >&2; exit 1; }

mkdir "$work/c"
printf 'Standard\r\n"Games "\r\nGolf and more\r\n' > "$work/c/bootmenu.cfg"
printf '[drives]\nC = "c"\n[dos]\ncurrent_directory = '"'"'C:\\'"'"'\n' > "$work/pc.toml"

PATH="$work/prefix/bin:$PATH" bash --norc --noprofile -c '
    set -u
    source "$1"
    complete -p tarno | grep -qx "complete -F _tarno tarno" || { echo "complete -p: $(complete -p tarno)" >&2; exit 1; }
    expect() {  # the words typed, the last one being completed; then the replies
        local typed=$1; shift
        read -ra COMP_WORDS <<< "$typed"
        [[ $typed == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _tarno
        local got="${COMPREPLY[*]:-}" want="$*"
        [ "$got" == "$want" ] || { echo "\"$typed\": got [$got], want [$want]" >&2; exit 1; }
    }
    expect "tarno --li" --list
    expect "tarno --activate 1 --no-r" --no-restart
    expect "tarno --machine $2 --activate g" "Games" "Golf\\ and\\ more"
    expect "tarno --machine=$2 --once GA" "Games"
    expect "tarno --machine $2 --diff Standard " "Standard" "Games" "Golf\\ and\\ more"
    expect "tarno --machine $2 --check s" "Standard"
    expect "tarno --machine $2 --activate 2 --check --no" --no-color --no-restart
' completion "$file" "$work/pc.toml"
echo "completion: installed, listed by complete -p, options and slot names"
