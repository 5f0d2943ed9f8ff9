#!/usr/bin/env bash
# Builds the native build and runs every benchmark program in it. When the
# win build is there, the benchmark modes of the real-window programs run
# under Wine too: the engine demonstration and the table window's frame
# tick, with the table's figures as a ratio to the demonstration's, and the
# table window during the deal and during a throw.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
"$root/tools/install-deps.sh"
cmake --preset native >/dev/null
cmake --build build/native -j "$(nproc)"
find build/native/bench -type f -executable -name '*bench*' | sort | while read -r b; do
  echo "=== $b"
  "$b" "$@"
done

# The speed figures with targets, each as a ratio to its target (1 or less
# meets it), from focused runs of the benchmarks above; the load is printed
# beside them, as the machine may be shared.
figures="$(mktemp -d)"
trap 'rm -rf "$figures"' EXIT
bench=build/native/bench
"$bench/server/server_load_bench" --benchmark_filter='BM_BotTables/10/' \
  --benchmark_format=json > "$figures/bots.json" 2>/dev/null || true
"$bench/server/server_load_bench" \
  --benchmark_filter='BM_SteadyRate/links:(10000|1000)/tables:0/' \
  --benchmark_format=json > "$figures/steady.json" 2>/dev/null || true
"$bench/rules/rules_play_search" --benchmark_filter='BM_AllCandidatePlaysPerHand' \
  --benchmark_format=json > "$figures/search.json" 2>/dev/null || true
"$bench/engine_widgets/engine_widgets_bench" --benchmark_format=json \
  > "$figures/hover.json" 2>/dev/null || true
"$bench/engine_richtext/engine_richtext_bench" --benchmark_filter='BM_PointerOverLink' \
  > "$figures/link.txt" 2>/dev/null || true
# Under Wine, when the win build is there: the engine demonstration and the
# table window's frame tick while cards are picked, compared, then the table
# window during the deal and during a throw (their figures go to the speed
# figures below).
demo="build/win/tests/engine_demo/engine-demo.exe"
table="build/win/bin/table-window-bench.exe"
if [ -f "$demo" ] && [ -f "$table" ]; then
  source "$root/tools/wine-env.sh"
  qef_wine_setup "$root/build/win/wineprefix"
  seconds="${QEF_TICK_SECONDS:-10}"
  echo "=== $demo --bench $seconds"
  demo_out=$(wine "$demo" --bench "$seconds" 2>/dev/null | tr -d '\r')
  echo "$demo_out"
  echo "=== $table --seconds $seconds"
  table_out=$(wine "$table" --seconds "$seconds" 2>/dev/null | tr -d '\r')
  echo "$table_out"
  # mean, p99 (us) and frames per second of one program's report
  tick_figures() {
    sed -n -e 's/^tick time: mean \([0-9.]*\) us, p99 \([0-9.]*\) us.*/\1 \2/p' \
      -e 's/^frames painted: [0-9]* (\([0-9.]*\) per second)/\1/p' <<< "$1" | tr '\n' ' '
  }
  read -r dm dp df <<< "$(tick_figures "$demo_out")"
  read -r tm tp tf <<< "$(tick_figures "$table_out")"
  if [ -n "${df:-}" ] && [ -n "${tf:-}" ]; then
    awk -v dm="$dm" -v dp="$dp" -v df="$df" -v tm="$tm" -v tp="$tp" -v tf="$tf" 'BEGIN {
      printf "table / demo: mean tick %.2fx, p99 tick %.2fx, frames per second %.2fx\n",
             (dm > 0 ? tm / dm : 0), (dp > 0 ? tp / dp : 0), (df > 0 ? tf / df : 0) }'
  fi
  for mode in deal throw; do
    echo "=== $table --seconds $seconds --mode $mode"
    wine "$table" --seconds "$seconds" --mode "$mode" 2>/dev/null | tr -d '\r' \
      | tee "$figures/table-$mode.txt"
  done
fi

echo "=== speed figures (load: $(cut -d' ' -f1-3 /proc/loadavg))"
python3 - "$figures" <<'PY'
import json, os, re, sys
d = sys.argv[1]
def runs(name):
    try:
        with open(os.path.join(d, name)) as f:
            return json.load(f).get("benchmarks", [])
    except (OSError, ValueError):
        return []
def find(rs, prefix):
    return next((r for r in rs if r["name"].startswith(prefix)), None)
def line(what, value, target, ratio):
    print("%-62s %12s  target %-12s ratio %s" % (what, value, target,
          "%.2f" % ratio if ratio is not None else "-"))
r = find(runs("bots.json"), "BM_BotTables/10/")
if r:
    v = r.get("hands_per_cpu_s", 0)
    line("bot-only tables, hands per processor second", "%.0f" % v, ">= 3000",
         3000 / v if v else None)
steady = runs("steady.json")
r = find(steady, "BM_SteadyRate/links:10000/tables:0/flooder:0")
if r:
    line("10,000 links at 1/s: p99 (ms) against a bare echo server's",
         "%.1f/%.1f" % (r["p99_ms"], r["echo_p99_ms"]), "<= 1.5x",
         r["p99_vs_echo"] / 1.5)
    if "p99_vs_echo_min" in r:
        line("  medians of seven pairs of turns; the pairs' own ratios",
             "%.2f-%.2f" % (r["p99_vs_echo_min"], r["p99_vs_echo_max"]), "-", None)
quiet = find(steady, "BM_SteadyRate/links:1000/tables:0/flooder:0")
flood = find(steady, "BM_SteadyRate/links:1000/tables:0/flooder:1")
if quiet and flood:
    line("1,000 links: p99 (ms) with a flooder that never reads, without",
         "%.1f/%.1f" % (flood["p99_ms"], quiet["p99_ms"]), "unchanged",
         flood["p99_ms"] / quiet["p99_ms"] if quiet["p99_ms"] else None)
    line("  the server's memory growth with the flooder (MiB)",
         "%.1f" % flood.get("server_MiB_grown", 0), "bounded", None)
r = find(runs("search.json"), "BM_AllCandidatePlaysPerHand")
if r:
    us = r["cpu_time"] / 1000 if r.get("time_unit") == "ns" else r["cpu_time"]
    line("search for candidate plays per hand (us)", "%.1f" % us, "<= 30", us / 30)
try:
    m = re.search(r"ratio ([0-9.]+)", open(os.path.join(d, "link.txt")).read())
    if m:
        line("pointer over a link, 1,000 lines against 10", m.group(1) + "x",
             "<= 2x", float(m.group(1)) / 2)
except OSError:
    pass
hover = runs("hover.json")
# (the names end with the slash of "/manual_time", so that one benchmark's
# name does not also pick another that begins with it)
for name, what in (("BM_HoverTextButton/", "pointer over a text button against a still tick"),
                   ("BM_HoverListMenuItem/", "pointer over a list menu item against a still tick"),
                   ("BM_HoverImageButton/", "pointer over an image button against a still tick"),
                   ("BM_HoverTextButtonOverBackground/",
                    "the text button in front of a full-view picture")):
    r = find(hover, name)
    if r:
        line(what, "%.1fx" % r["ratio"], "<= 10x", r["ratio"] / 10)
for mode, what in (("deal", "the deal of 164 cards"), ("throw", "a throw")):
    try:
        text = open(os.path.join(d, "table-%s.txt" % mode)).read()
    except OSError:
        continue
    fps = re.search(r"^frames painted: [0-9]+ \(([0-9.]+) per second\)", text, re.M)
    frame = re.search(r"^frame time: mean ([0-9.]+) us, p99 ([0-9.]+) us", text, re.M)
    if fps:
        v = float(fps.group(1))
        line("table window under Wine, %s: painted frames a second" % what, "%.1f" % v,
             ">= 60", 60 / v if v else None)
    if frame:
        p99 = float(frame.group(2)) / 1000
        line("  its frame time, mean/p99 (ms) at 1280 x 1024",
             "%.2f/%.2f" % (float(frame.group(1)) / 1000, p99), "p99 < 8", p99 / 8)
PY

