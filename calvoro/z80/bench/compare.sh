#!/bin/bash
# Speed of the core against an earlier commit: builds that commit's z80bench in
# a temporary worktree beside this tree's, with the same compiler and flags, and
# runs the two alternately so both see the same machine load.
#
#   calvoro/z80/bench/compare.sh [-n pairs] [-l cycle limit] [-c] [commit]
#
#   commit  the base (default: the one the threaded core started from)
#   -n      pairs of runs, old then new (default 3); the medians are compared
#   -l      cut each run at this many cycles (default: the whole ZEXDOC run)
#   -c      count host instructions with callgrind instead of timing (needs
#           -l; the counts do not depend on the machine's load)
#
# Prints each run's host time (or instruction count), both medians and the
# ratio old / new (above 1: the current tree is faster), and the median of the
# pairs' own ratios, which a drifting machine speed moves less.
set -euo pipefail

base=df19aa6aba4e776903d4b0091333ba83c430cc77
pairs=3
limit=""
callgrind=0
while getopts "n:l:c" option; do
  case $option in
    n) pairs=$OPTARG ;;
    l) limit=$OPTARG ;;
    c) callgrind=1 ;;
    *) sed -n '7,13p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] && base=$1
if [ "$callgrind" = 1 ] && [ -z "$limit" ]; then
  echo "callgrind needs a cycle limit (-l)" >&2
  exit 2
fi

root=$(git rev-parse --show-toplevel)
program=$root/../shared/testdata/z80/zexdoc.com
[ -f "$program" ] || program=/work/shared/testdata/z80/zexdoc.com
export CCACHE_BASEDIR=$(dirname "$root") CCACHE_NOHASHDIR=1
launcher=()
command -v ccache > /dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

work=$(mktemp -d)
cleanup() {
  git -C "$root" worktree remove --force "$work/src" > /dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# Both benchmarks are built the same way, in build trees of their own.
build() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSUITE_GUI=OFF "${launcher[@]}" > /dev/null
  cmake --build "$2" -j "${JOBS:-4}" --target z80bench > /dev/null
  find "$2" -name z80bench -type f -perm -u+x | head -1
}
git -C "$root" worktree add --detach "$work/src" "$base" > /dev/null 2>&1
echo "building $(git -C "$root" rev-parse --short "$base") and the current tree ..."
old=$(build "$work/src" "$work/old")
new=$(build "$root" "$work/new")

# One figure per run: seconds, or host instructions under callgrind.
measure() {
  if [ "$callgrind" = 1 ]; then
    { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" "$program" "$limit" 2>&1 >/dev/null || true; } |
      sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
  else
    { "$1" "$program" $limit || true; } | sed -n 's/^host time *\([0-9.]*\) s/\1/p'
  fi
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

unit=s
[ "$callgrind" = 1 ] && unit="host instructions"
: > "$work/old.txt"
: > "$work/new.txt"
: > "$work/ratio.txt"
for ((n = 1; n <= pairs; ++n)); do
  a=$(measure "$old")
  b=$(measure "$new")
  echo "pair $n: old $a, new $b ($unit)"
  echo "$a" >> "$work/old.txt"
  echo "$b" >> "$work/new.txt"
  awk -v a="$a" -v b="$b" 'BEGIN { print a / b }' >> "$work/ratio.txt"
done
m_old=$(median < "$work/old.txt")
m_new=$(median < "$work/new.txt")
echo "median: old $m_old, new $m_new ($unit)"
awk -v a="$m_old" -v b="$m_new" 'BEGIN { printf "ratio old/new: %.3f\n", a / b }'
awk -v r="$(median < "$work/ratio.txt")" 'BEGIN { printf "median of the pair ratios: %.3f\n", r }'
