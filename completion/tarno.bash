# Bash completion for tarno: its options, and after the options that take a
# SLOT the slot names of the machine (from tarno --list, with the --machine
# given on the same line).

_tarno_slot_names() {
    local i machine=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            --machine) machine=(--machine "${COMP_WORDS[i + 1]/#\~/$HOME}") ;;
            --machine=*) machine=("--machine=${COMP_WORDS[i]#--machine=}") ;;
        esac
    done
    local number name lower=${1,,}
    while IFS=$'\t' read -r number name; do
        [ -n "$name" ] || continue
        [[ ${name,,} == "$lower"* ]] && COMPREPLY+=("$(printf '%q' "$name")")
    done < <("${COMP_WORDS[0]}" "${machine[@]}" --list 2>/dev/null)
}

_tarno() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
    local before=""
    ((COMP_CWORD >= 2)) && before=${COMP_WORDS[COMP_CWORD - 2]}
    COMPREPLY=()
    case $prev in
        --machine)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
        --init)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
        --drive)
            COMPREPLY=($(compgen -W "C= D= E=" -- "$cur"))
            return ;;
        --name)
            return ;;
        --activate | --once | --save | --check | --diff)
            [[ $prev == --check && $cur == -* ]] || { _tarno_slot_names "$cur"; return; } ;;
    esac
    if [[ $before == --diff ]]; then
        _tarno_slot_names "$cur"
        return
    fi
    local options="--machine --no-color --ascii --help --version --list --all --json --current
        --activate --check --no-restart --undo --once --save --name --diff --init --drive
        --convert"
    COMPREPLY=($(compgen -W "$options" -- "$cur"))
}

complete -F _tarno tarno
