#!/usr/bin/env bash
# Builds the fuzz targets with clang into their own build directory and runs
# each for SECONDS (default 60), all at once, on a copy of its seed corpus.
# Fails when a target finds a crash, a leak, undefined behaviour or a hang;
# the input that did it is kept under BUILD/findings/.
#   fuzz/run.sh [SECONDS [TARGET...]]     targets: hex_load binary_load ...
# BUILD is build-fuzz, or $REZOZ_FUZZ_BUILD. Missing Debian packages are
# installed first (as root, or through sudo).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
[ $# -gt 0 ] && shift
case "$seconds" in
  '' | *[!0-9]*) echo "usage: fuzz/run.sh [SECONDS [TARGET...]]" >&2; exit 2 ;;
esac
build="${REZOZ_FUZZ_BUILD:-build-fuzz}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/*_fuzz.cc; do
    name="${src##*/}"
    targets+=("${name%_fuzz.cc}")
  done
fi
for t in "${targets[@]}"; do
  [ -f "fuzz/${t}_fuzz.cc" ] || { echo "fuzz/run.sh: no target $t" >&2; exit 2; }
done

packages=(cmake ninja-build clang libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}"
fi

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DREZOZ_FUZZ=ON -DREZOZ_WERROR=ON >/dev/null
cmake --build "$build" --target fuzz_targets

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
findings="$build/findings"
mkdir -p "$findings"

pids=()
for t in "${targets[@]}"; do
  mkdir -p "$work/$t"
  if [ -d "fuzz/corpus/$t" ]; then cp -R "fuzz/corpus/$t/." "$work/$t/"; fi
  # -timeout: an input that runs for that long is a hang.
  "$build/fuzz/fuzz_$t" "$work/$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=4096 \
    -print_final_stats=1 -artifact_prefix="$findings/$t-" >"$work/$t.log" 2>&1 &
  pids+=($!)
done

passed=0
failed=0
for i in "${!targets[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    passed=$((passed + 1))
    runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")"
    cov="$(grep -o 'cov: [0-9]*' "$work/$t.log" | tail -n 1)"
    echo "$t: ${runs:-?} runs, ${cov:-cov: ?}, ${seconds} s"
  else
    failed=$((failed + 1))
    echo "$t: FAILED; its log ends:"
    tail -n 60 "$work/$t.log"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
