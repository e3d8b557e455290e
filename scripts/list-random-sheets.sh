#!/usr/bin/env bash
# Lists what covers text, which dimensions stand off what they measure and
# which leaders cross a dimension on the sheets of the random projects of
# the seeds <first> to <first> + <count> - 1, in English and German, split
# into <jobs> slices run as processes side by side (default: the number of
# cores). Prints each slice's findings in seed order, then the counts added
# up, in the lister's own words:
#   scripts/list-random-sheets.sh <first> <count> [jobs] [-- <lister options>]
# e.g. scripts/list-random-sheets.sh 1 5000 8 > findings.txt, or
# scripts/list-random-sheets.sh 1 200 4 -- --language de. The lister is
# tests/veltrion_text_overlaps of the build folder $VELTRION_BUILD_DIR
# (default: build); a Release build of it lists several times faster.
# Exits as the lister does: 0 when nothing is covered, 1 when something
# is, 2 when a project could not be built or drawn.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 2 ]]; then
    echo "usage: $0 <first seed> <count> [jobs] [-- <lister options>]" >&2
    exit 2
fi
first=$1
count=$2
shift 2
jobs=$(nproc)
if [[ $# -gt 0 && $1 != -- ]]; then
    jobs=$1
    shift
fi
[[ $# -gt 0 && $1 == -- ]] && shift
if ! [[ $first =~ ^[0-9]+$ && $count =~ ^[1-9][0-9]*$ && $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "$0: the first seed, the count and the jobs are whole numbers" >&2
    exit 2
fi

lister=${VELTRION_BUILD_DIR:-build}/tests/veltrion_text_overlaps
if [[ ! -x $lister ]]; then
    echo "$0: $lister is not built (cmake --build ${VELTRION_BUILD_DIR:-build} --target veltrion_text_overlaps)" >&2
    exit 2
fi

(( jobs > count )) && jobs=$count
slices=$(mktemp -d)
trap 'rm -rf "$slices"' EXIT

# Slice k takes seeds first + k * size onwards; the first `extra` slices
# take one seed more.
size=$(( count / jobs ))
extra=$(( count % jobs ))
pids=()
seed=$first
for (( k = 0; k < jobs; ++k )); do
    n=$(( size + (k < extra ? 1 : 0) ))
    QT_QPA_PLATFORM=offscreen nice "$lister" --random "$seed" --count "$n" --dimensions "$@" \
        > "$slices/$k.out" 2> "$slices/$k.err" &
    pids+=($!)
    seed=$(( seed + n ))
done

status=0
for (( k = 0; k < jobs; ++k )); do
    code=0
    wait "${pids[$k]}" || code=$?
    (( code > status )) && status=$code
done

# The findings of every slice, in order, without the slices' counts.
counts='^[0-9]+ (of [0-9]+ sheet|dimension|leader|project sheet)'
for (( k = 0; k < jobs; ++k )); do
    grep -Ev "$counts" "$slices/$k.out" || true
    grep -v 'XDG_RUNTIME_DIR' "$slices/$k.err" >&2 || true
done
cat "$slices"/*.out | awk '
    /^[0-9]+ of [0-9]+ sheet\(s\) with covered text$/ { covered += $1; sheets += $3 }
    /^[0-9]+ dimension\(s\) off / { dimensions += $1; dimensionSheets += $(NF - 1) }
    /^[0-9]+ leader\(s\) across / { leaders += $1; leaderSheets += $(NF - 1) }
    /^[0-9]+ project sheet\(s\) not drawn$/ { failed += $1 }
    END {
        printf "%d of %d sheet(s) with covered text\n", covered, sheets
        printf "%d dimension(s) off what they measure without an extension line to it, on %d sheet(s)\n", dimensions, dimensionSheets
        printf "%d leader(s) across a dimension, on %d sheet(s)\n", leaders, leaderSheets
        if (failed > 0) printf "%d project sheet(s) not drawn\n", failed
    }'
exit "$status"
