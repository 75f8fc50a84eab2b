#!/usr/bin/env bash
# Every option the command line takes is described by --help, the guide (doc/guide.md) and
# the man page (where roff spells "-" as "\-").
#   options_documented.sh SOURCE_DIR TARNO_BINARY
set -euo pipefail
source_dir=$1
tarno=$2
options=$(grep -oE '"--[a-z-]+' "$source_dir/app/options.cpp" | tr -d '"' | sort -u)
[ -n "$options" ] || { echo "no options found in app/options.cpp" >&2; exit 1; }
help=$("$tarno" --help)
man_page=$(sed 's/\\-/-/g' "$source_dir/doc/tarno.1")
missing=0
for option in $options; do
    grep -qF -- "$option" <<< "$help" || { echo "--help lacks $option" >&2; missing=1; }
    grep -qF -- "\`$option" "$source_dir/doc/guide.md" || { echo "doc/guide.md lacks $option" >&2; missing=1; }
    grep -qF -- "$option" <<< "$man_page" || { echo "doc/tarno.1 lacks $option" >&2; missing=1; }
done
exit $missing
