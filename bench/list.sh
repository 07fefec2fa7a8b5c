#!/usr/bin/env bash
# `dovrel list` against a running instance holding 1,000 items, beside `dovrel --version`
# (the program's start alone, no instance asked) as its peer. Medians from hyperfine.
# Usage: bench/list.sh BUILD_FOLDER
set -euo pipefail
build=${1:?usage: list.sh BUILD_FOLDER}
cmake --build "$build" --target dovrel --parallel 2 >/dev/null
dovrel="$build/src/app/dovrel"

export QT_QPA_PLATFORM=offscreen
source "$(dirname "$0")/private-session"
mkdir -p "$root/files"
stop_programs() { "$dovrel" quit >/dev/null 2>&1 || true; }

for i in $(seq 1000); do : > "$root/files/item $i.txt"; done
# Starts the instance in the background and puts the files on its shelf.
"$dovrel" add "$root"/files/* >/dev/null

hyperfine --shell=none --warmup 10 --runs 200 --style none --export-json "$root/list.json" \
  --command-name "dovrel --version" "$dovrel --version" \
  --command-name "dovrel list" "$dovrel list" \
  --command-name "dovrel list --json" "$dovrel list --json" >/dev/null

python3 - "$root/list.json" <<'PY'
import json, sys
budget = {"dovrel list": 20.0}
results = json.load(open(sys.argv[1]))["results"]
peer = results[0]
width = max(len(r["command"]) for r in results)
for r in results:
    median = r["median"] * 1000
    notes = []
    if r is peer:
        notes.append("peer (start alone)")
    else:
        notes.append(f"{r['median'] / peer['median']:.2f}× {peer['command']}")
    if r["command"] in budget:
        b = budget[r["command"]]
        notes.append(f"{median / b:.2f} of budget {b:g} ms ({'within' if median <= b else 'OVER'})")
    print(f"  {r['command']:<{width}}  {median:6.2f} ms  ±{r['stddev'] * 1000:.2f}  {'; '.join(notes)}")
PY
