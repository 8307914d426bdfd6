#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer, or when code above
# src/platform includes an operating-system or SDL header.
#
#   scripts/check_layers.sh [SOURCE_ROOT]     (default: src/ beside this script)
#
# The layers, bottom first; a file may include headers of its own layer and of
# the layers below it. main.cpp at the root is the program entry and may include
# anything.
set -euo pipefail

root=${1:-"$(dirname "$0")/../src"}
layers=(platform core data render assets catalog ext widgets app world game)

# System interfaces that only src/platform may include.
system_headers='^(SDL[^/]*\.h|SDL2/.*|unistd\.h|fcntl\.h|pwd\.h|poll\.h|netdb\.h|signal\.h|ucontext\.h|dlfcn\.h|sys/.*|netinet/.*|arpa/.*|ft2build\.h|freetype/.*|fontconfig/.*|libunwind.*\.h|gnu/.*|X11/.*)$'

declare -A rank
for i in "${!layers[@]}"; do
    rank[${layers[$i]}]=$i
done

failures=0
for layer in "${layers[@]}"; do
    [ -d "$root/$layer" ] || continue
    own=${rank[$layer]}
    while IFS= read -r line; do
        file=${line%%:*}
        rest=${line#*:}
        number=${rest%%:*}
        text=${rest#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z]+)/ ]]; then
            target=${BASH_REMATCH[1]}
            if [ "${rank[$target]:--1}" -gt "$own" ]; then
                echo "$file:$number: $layer includes a header of the higher layer $target"
                failures=$((failures + 1))
            fi
        elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            if [ "$layer" != platform ] && [[ $header =~ $system_headers ]]; then
                echo "$file:$number: $layer includes the system header <$header>; only src/platform may"
                failures=$((failures + 1))
            fi
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$root/$layer" --include='*.h' --include='*.cpp' || true)
done

if [ "$failures" -ne 0 ]; then
    echo "layer check: $failures include(s) break the layering"
    exit 1
fi
echo "layer check: every include points down"
