#!/usr/bin/env bash
# Builds and runs the benchmarks and prints each figure beside its floor, as medians of five
# repetitions measured in this one run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/ensure-packages.sh" build bench
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" --target fontpeek_bench browser_bench >/dev/null
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$root/build/bench/fontpeek_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
runs = {}
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    if b.get("aggregate_name", "median") != "median":
        continue
    name = b.get("run_name", b["name"]).split("/iterations")[0]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    runs[name] = dict(b, ns=b["cpu_time"] * scale)
def per_frame(name):
    b = runs[name]
    return b["frame_ns"] * 1e9 if "frame_ns" in b else b["ns"]
rows = [
    ("main-loop frame (no sleep)", "MainFrame", "memset of the screen", "MainFrameFloor", 2.0),
    ("dialog frame (no sleep), preview unchanged", "DialogFrame", "memset+memcpy of its bytes", "DialogFrameFloor", 3.0),
    ("preview redraw of an 8x16 file", "PreviewRedraw", "one plain read of the file", "PreviewRedrawFloor", 3.0),
    ("refresh, whole screen changed", "RefreshChanged", "palette conversion of 480 rows", "RefreshChangedFloor", 1.5),
]
print(f"{'figure':46} {'time':>10}  {'floor':34} {'time':>10} {'ratio':>6} {'target':>7}")
for label, name, floor_label, floor, target in rows:
    a, f = per_frame(name), per_frame(floor)
    verdict = "ok" if a / f <= target else "MISSED"
    print(f"{label:46} {a/1000:8.2f}us  {floor_label:34} {f/1000:8.2f}us {a/f:6.2f} {'<=' + str(target):>7} {verdict}")
for label, name in (("dialog frame (no sleep), nothing typed", "DialogFrameNothingTyped"),
                    ("the same, caches emptied between frames", "DialogFrameNothingTypedCold")):
    print(f"{label:46} {per_frame(name)/1000:8.2f}us")
u = runs["RefreshUnchanged"]
print(f"refresh, screen unchanged: {u['ns']/1000:.2f}us, rows converted {int(u['rows'])}, rectangles uploaded {int(u['rects'])}")
for loop in ("main", "dialog"):
    print(f"{loop} loop with its 1 ms sleep: {runs['LoopRate/' + loop]['fps']:.0f} frames per second")
PY

# The browser beside the program's own preview of its own files; Debian's font folders where
# they are installed (console-setup-linux, kbd, xfonts-base).
browser=$(mktemp)
trap 'rm -f "$out" "$browser"' EXIT
"$root/build/bench/browser_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_filter='FirstListing|Decode|OwnFile' --benchmark_format=json \
  --benchmark_out="$browser.listing" --benchmark_out_format=json >/dev/null
"$root/build/bench/browser_bench" --benchmark_filter='DownHeld|EveryDebian' --benchmark_format=json \
  --benchmark_out="$browser" --benchmark_out_format=json >/dev/null
python3 - "$browser.listing" "$browser" <<'PY'
import json, sys
runs = {}
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        runs[b.get("run_name", b["name"]).split("/iterations")[0]] = b
def us(name):
    b = runs.get(name)
    if b is None or "cpu_time" not in b:
        return float("nan")
    return b["cpu_time"] * {"ns": 1e-3, "us": 1, "ms": 1e3}[b["time_unit"]]
print()
print(f"a 700-font folder to its first frame, browsed: {runs['FirstListing/browser']['first_frame_ms']:.2f} ms"
      f" (goal 100 ms); 700 of the program's own files in fonts/: {runs['FirstListing/own_files']['first_frame_ms']:.2f} ms")
print(f"the program's own preview of its 8x16 file, read and drawn: {us('OwnFilePreview'):.1f} us")
for label, name in (("PSF.gz (Lat2-Terminus16)", "DecodePsfGz"), ("PSF.gz (Uni2-VGA16)", "DecodeUnicodePsfGz"),
                    ("BDF (6x13, from the PCF)", "DecodeBdf"), ("PCF (6x13.pcf.gz)", "DecodePcf")):
    print(f"preview of a {label:28} {us(name):9.1f} us, {us(name) / us('OwnFilePreview'):6.1f} x the own file's")
e = runs.get("DecodeEveryDebianFont", {})
if "files" in e:
  print(f"every file of both Debian folders ({int(e['files'])}, {int(e['shown'])} shown): median {e['median_us']:.0f} us,"
      f" p95 {e['p95_us']:.0f} us, slowest {e['max_us'] / 1000:.1f} ms, over 10 ms: {int(e['over_10ms'])}")
for folder in ("consolefonts", "x11_misc"):
    d = runs.get("DownHeld/" + folder, {})
    if "names" not in d:
        print(f"Down held through {folder}: not here")
        continue
    print(f"Down held through {folder} ({int(d['names'])} names): frames from name to chart median {d['median_frames']:.0f},"
          f" p95 {d['p95_frames']:.0f}, most {d['max_frames']:.0f}; never shown {int(d['unshown'])};"
          f" longest frame {d['longest_frame_ms']:.1f} ms (goal: 1 frame, no frame over 50 ms)")
PY
rm -f "$browser.listing"
