#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer, when a file of the
# world or the game includes a header of a higher folder of its layer, or when code
# above src/platform includes an operating-system or SDL header.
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

# The folders inside the world and the game, bottom first: a file may include
# headers of its own folder and of the folders before it. Every file of these
# layers lies in one of them.
declare -A folders
folders[world]="toolkit visuals scene levels tree items pests climate level"
folders[game]="shell config profile toolkit shop hints levelwindows hud play map menu startup app"

# The rank of each folder, keyed "layer/folder".
declare -A folder_rank
for layer in "${!folders[@]}"; do
    i=0
    for folder in ${folders[$layer]}; do
        folder_rank[$layer/$folder]=$i
        i=$((i + 1))
    done
done

failures=0
for layer in "${layers[@]}"; do
    [ -d "$root/$layer" ] || continue
    own=${rank[$layer]}
    declare -A own_folder=()
    if [ -n "${folders[$layer]:-}" ]; then
        while IFS= read -r file; do
            relative=${file#"$root/$layer/"}
            folder=${relative%%/*}
            if [ "$folder" = "$relative" ] || [ -z "${folder_rank[$layer/$folder]:-}" ]; then
                echo "$file: $layer files belong in one of its folders: ${folders[$layer]}"
                failures=$((failures + 1))
            else
                own_folder[$file]=$folder
            fi
        done < <(find "$root/$layer" -type f \( -name '*.h' -o -name '*.cpp' \))
    fi
    while IFS= read -r line; do
        file=${line%%:*}
        rest=${line#*:}
        number=${rest%%:*}
        text=${rest#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([a-z]+)/(([a-z]+)/)? ]]; then
            target=${BASH_REMATCH[1]}
            if [ "${rank[$target]:--1}" -gt "$own" ]; then
                echo "$file:$number: $layer includes a header of the higher layer $target"
                failures=$((failures + 1))
            elif [ "$target" = "$layer" ] && [ -n "${own_folder[$file]:-}" ]; then
                from=${own_folder[$file]}
                to=${BASH_REMATCH[3]}
                if [ "${folder_rank[$layer/$to]:-99}" -gt "${folder_rank[$layer/$from]}" ]; then
                    echo "$file:$number: $layer/$from includes a header of the higher folder $layer/${to:-?}"
                    failures=$((failures + 1))
                fi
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
    echo "layer check: $failures file(s) or include(s) break the layering"
    exit 1
fi
echo "layer check: every include points down"
