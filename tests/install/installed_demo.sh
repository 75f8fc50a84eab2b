#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed tarno on
# a copy of the installed demo machine in a tmux pane: the title screen comes,
# a key leads to the main menu with the demo's slots, F1 ends the run.
set -euo pipefail
build=$1
work=$(mktemp -d)
socket="$work/tmux.socket"
cleanup() {
    tmux -S "$socket" kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
for file in bin/tarno share/man/man1/tarno.1 share/tarno/demo/machine.toml; do
    [ -e "$work/prefix/$file" ] || { echo "not installed: $file" >&2; exit 1; }
done
"$work/prefix/bin/tarno" --version | grep -q '^tarno 4.1$'

cp -r "$work/prefix/share/tarno/demo" "$work/demo"
tmux -S "$socket" -f /dev/null new-session -d -x 80 -y 25 \
    "'$work/prefix/bin/tarno' --machine '$work/demo/machine.toml'; echo \"status \$?\"; sleep 30"
wait_for() {
    for _ in $(seq 100); do
        tmux -S "$socket" capture-pane -p | grep -q "$1" && return 0
        sleep 0.1
    done
    echo "never shown: $1" >&2
    tmux -S "$socket" capture-pane -p >&2
    exit 1
}
wait_for "Press Any Key to Continue"
tmux -S "$socket" send-keys Space
wait_for "Standard DOS"
tmux -S "$socket" send-keys F1
wait_for "status 0"
echo "installed demo: title, menu and F1 work"
