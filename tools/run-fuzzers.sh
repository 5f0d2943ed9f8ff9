#!/usr/bin/env bash
# Runs libFuzzer targets for a given time outside the test command, a few at
# a time, and can fold what they found back into the seed corpora.
#
# Usage: tools/run-fuzzers.sh [-t SECONDS] [-j N] [-m] [-n] [TARGET...]
#   -t SECONDS  fuzzing time of each target (default 600)
#   -j N        targets run at once (default 4; each takes one core)
#   -m          after a clean run, merge the seeds and what the run found
#               into a new minimal seed corpus (libFuzzer -merge=1) that
#               replaces the target's corpus/<target>/ in the repository;
#               seeds with names of their own (not a content hash, e.g. the
#               input of a mended fault) are kept whatever the merge says
#   -n          do not build first (use build/fuzz as it is)
#   TARGET      target names (default: every target of the fuzz build)
#
# Every target is added with qef_add_fuzzer (cmake/Qef.cmake) and has its
# seed corpus in corpus/<target>/ beside the CMakeLists.txt that adds it,
# e.g. fuzz/engine_text/corpus/engine_text_fuzz/ (see fuzz/README.md). A
# run works in build/fuzz/fuzz-runs/<target>/: corpus/ (kept between runs,
# so each run goes on from the last), artifacts/ (the inputs that crashed,
# hung for ten seconds, leaked or took over 2 GB) and log.txt. The script
# answers 1 when any target found something, and names the inputs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

seconds=600
parallel=4
merge=0
build=1
while getopts "t:j:mnh" opt; do
  case "$opt" in
    t) seconds="$OPTARG" ;;
    j) parallel="$OPTARG" ;;
    m) merge=1 ;;
    n) build=0 ;;
    *) sed -n '2,23p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

if [ $build -eq 1 ]; then
  "$root/tools/install-deps.sh"
  cmake --preset fuzz >/dev/null
  cmake --build build/fuzz -j "${QEF_JOBS:-$(nproc)}"
fi

listing="$root/build/fuzz/fuzz-targets"
[ -d "$listing" ] || { echo "no fuzz targets in build/fuzz (build it first)" >&2; exit 2; }
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(ls "$listing")
fi
for t in "${targets[@]}"; do
  [ -f "$listing/$t" ] || { echo "no fuzz target $t" >&2; exit 2; }
done

runs="$root/build/fuzz/fuzz-runs"

# One target: fuzz, then (when clean and asked) merge into the seeds. The
# outcome goes to the run folder's result file.
run_one() {
  local name="$1" program seeds dir
  program="$(sed -n 1p "$listing/$name")"
  seeds="$(sed -n 2p "$listing/$name")"
  # The target's own libFuzzer options (qef_add_fuzzer's OPTIONS), one line.
  local options=()
  read -r -a options < <(sed -n 3p "$listing/$name") || true
  dir="$runs/$name"
  mkdir -p "$dir/corpus" "$dir/artifacts"
  rm -f "$dir/result"
  local inputs=("$dir/corpus")
  [ -d "$seeds" ] && inputs+=("$seeds")
  local status=0
  "$program" "${options[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$dir/artifacts/" -print_final_stats=1 "${inputs[@]}" \
    >"$dir/log.txt" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    echo "FOUND (exit $status): $(ls "$dir/artifacts" | sed "s|^|$dir/artifacts/|" | tr '\n' ' ')" >"$dir/result"
    return
  fi
  # Undefined behaviour that the build lets a target go on from (a signed
  # overflow) fails the run here all the same; the third-party decoders' own
  # arithmetic is left to them.
  local reports
  reports="$(grep 'runtime error' "$dir/log.txt" | grep -vc '/stb/' || true)"
  if [ "$reports" -gt 0 ]; then
    echo "REPORTED undefined behaviour $reports time(s): $dir/log.txt" >"$dir/result"
    return
  fi
  if [ $merge -eq 1 ]; then
    local fresh="$dir/merged"
    rm -rf "$fresh"
    mkdir -p "$fresh"
    if "$program" "${options[@]}" -merge=1 -timeout=10 -rss_limit_mb=2048 "$fresh" "${inputs[@]}" \
         >"$dir/merge.txt" 2>&1; then
      # Seeds named by hand (regression inputs) stay as they are, and the
      # merge's copy of one (named by its content's SHA-1) goes.
      local kept="$dir/kept" f
      rm -rf "$kept"
      mkdir -p "$kept"
      if [ -d "$seeds" ]; then
        for f in "$seeds"/*; do
          [ -f "$f" ] || continue
          if ! basename "$f" | grep -qxE '[0-9a-f]{40}'; then
            cp "$f" "$kept"/
            rm -f "$fresh/$(sha1sum "$f" | cut -c1-40)"
          fi
        done
      fi
      rm -rf "$seeds"
      mkdir -p "$seeds"
      cp "$fresh"/* "$kept"/* "$seeds"/ 2>/dev/null || true
      rm -rf "$kept"
      echo "clean, seeds merged: $(ls "$seeds" | wc -l) inputs, $(du -sk "$seeds" | cut -f1) KiB" >"$dir/result"
    else
      echo "clean, but the merge failed (see $dir/merge.txt)" >"$dir/result"
    fi
    rm -rf "$fresh"
    return
  fi
  echo "clean" >"$dir/result"
}

echo "=== ${#targets[@]} fuzz targets, ${seconds} s each, ${parallel} at a time"
running=0
for t in "${targets[@]}"; do
  if [ $running -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
  echo "--- $t"
  run_one "$t" &
  running=$((running + 1))
done
wait || true

status=0
for t in "${targets[@]}"; do
  result="$(cat "$runs/$t/result" 2>/dev/null || echo "no result")"
  stats="$(grep -h 'stat::number_of_executed_units\|stat::peak_rss_mb' "$runs/$t/log.txt" 2>/dev/null |
           awk '{print $2}' | paste -sd' ' || true)"
  printf '%-36s %s  (runs, peak MB: %s)\n' "$t" "$result" "$stats"
  case "$result" in clean*) ;; *) status=1 ;; esac
done
exit $status
