#!/usr/bin/env bash
# Start-up to ready with a 10,000-item data file, on a private X server: from starting
# `dovrel --background` (as at login) until a `dovrel list` call is answered. The instance
# answers last, once its store is loaded and its tray, watchers and hot key are up. With the
# peak memory of the instance (its maximum resident set, from /usr/bin/time).
# Each program is asked through its own command-line client, whose answer costs differ (a
# 10,000-line list against one number); so from each start-up the time its call takes once
# the program is up (the median of three) is taken off, leaving the program's own start-up.
# Beside it: Dovrel on an empty shelf, and CopyQ started the same way (its server, until
# `copyq count` answers) holding 10,000 texts. CopyQ is installed here when it is missing and
# apt-get can install it; otherwise its row is left out with a note.
# Usage: bench/startup.sh BUILD_FOLDER [RUNS]   (default 10 runs each, taking turns)
set -euo pipefail
build=${1:?usage: startup.sh BUILD_FOLDER [RUNS]}
runs=${2:-10}
cmake --build "$build" --target dovrel make-bench-document --parallel 2 >/dev/null
dovrel="$build/src/app/dovrel"

source "$(dirname "$0")/private-session"
stop_programs() {
  "$dovrel" quit >/dev/null 2>&1 || true
  if command -v copyq >/dev/null; then timeout 10 copyq exit >/dev/null 2>&1 || true; fi
}
start_display

"$build/bench/make-bench-document" "$root/Dovrel.json" 10000

# CopyQ, for this comparison only.
copyq_note=""
if ! command -v copyq >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
  export DEBIAN_FRONTEND=noninteractive
  { $sudo apt-get install -y -qq --no-install-recommends copyq ||
    { $sudo apt-get update -qq && $sudo apt-get install -y -qq --no-install-recommends copyq; }; } >/dev/null 2>&1 || true
fi
if command -v copyq >/dev/null; then
  copyq >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 200); do copyq count >/dev/null 2>&1 && break; sleep 0.1; done
  copyq config maxitems 10000 >/dev/null
  copyq eval 'for (var i = 0; i < 10000; ++i) add("https://example.org/" + i + "/travel/booking?page=" + (i % 100) + " kept for later")' >/dev/null
  [ "$(copyq count)" = 10000 ] || copyq_note="CopyQ did not take 10,000 items"
  copyq exit >/dev/null 2>&1 || true
  wait "$server" || true
else
  copyq_note="CopyQ is not installed and apt-get could not install it"
fi

python3 - "$dovrel" "$root" "$runs" "$copyq_note" <<'PY'
import os, random, shutil, statistics, subprocess, sys, time

dovrel, root, runs, copyq_note = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
data_file = os.path.join(os.environ["XDG_DATA_HOME"], "Dovrel", "Dovrel.json")
quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def dovrel_with(items):
    def prepare():
        os.makedirs(os.path.dirname(data_file), mode=0o700, exist_ok=True)
        if items:
            shutil.copyfile(os.path.join(root, "Dovrel.json"), data_file)
        elif os.path.exists(data_file):
            os.remove(data_file)
    return {
        "prepare": prepare,
        "start": [dovrel, "--background"],
        "ready": lambda: subprocess.run([dovrel, "list"], **quiet).returncode == 0,
        "stop": [dovrel, "quit"],
    }


def copyq_count():
    answer = subprocess.run(["copyq", "count"], capture_output=True, text=True)
    return answer.returncode == 0 and answer.stdout.strip() == "10000"


cases = {
    "dovrel, empty shelf": dovrel_with(False),
    "dovrel, 10,000 items": dovrel_with(True),
}
if not copyq_note:
    cases["copyq, 10,000 items"] = {"prepare": lambda: None, "start": ["copyq"], "ready": copyq_count, "stop": ["copyq", "exit"]}


def once(case):
    case["prepare"]()
    server = subprocess.Popen(["/usr/bin/time", "-f", "%M"] + case["start"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, text=True)
    began = time.perf_counter()
    while not case["ready"]():
        if server.poll() is not None or time.perf_counter() - began > 30:
            raise RuntimeError(f"{case['start'][0]} did not come up")
    ready = (time.perf_counter() - began) * 1000
    ready -= statistics.median(call_time(case) for _ in range(3))
    subprocess.run(case["stop"], **quiet)
    _, err = server.communicate(timeout=30)
    return ready, int(err.strip().splitlines()[-1]) / 1024


def call_time(case):
    began = time.perf_counter()
    if not case["ready"]():
        raise RuntimeError(f"{case['start'][0]} stopped answering")
    return (time.perf_counter() - began) * 1000


results = {name: [] for name in cases}
for _ in range(runs):
    order = list(cases)
    random.shuffle(order)
    for name in order:
        results[name].append(once(cases[name]))

budget = {"dovrel, 10,000 items": (300.0, 60.0)}
peer = "dovrel, empty shelf"
peer_ms = statistics.median(r[0] for r in results[peer])
width = max(len(name) for name in results)
for name, rows in results.items():
    times = [r[0] for r in rows]
    peaks = [r[1] for r in rows]
    median, peak = statistics.median(times), max(peaks)
    notes = ["peer" if name == peer else f"{median / peer_ms:.2f}× {peer}"]
    if name in budget:
        ms, mib = budget[name]
        notes.append(f"{median / ms:.2f} of budget {ms:g} ms ({'within' if median <= ms else 'OVER'})")
        notes.append(f"{peak / mib:.2f} of budget {mib:g} MiB ({'within' if peak <= mib else 'OVER'})")
    if name.startswith("copyq"):
        ours = statistics.median(r[0] for r in results["dovrel, 10,000 items"])
        notes.append(f"dovrel is {ours / median:.2f}× this")
    print(f"  {name:<{width}}  {median:6.1f} ms  ±{statistics.pstdev(times):5.1f}  peak {peak:5.1f} MiB  {'; '.join(notes)}")
if copyq_note:
    print(f"  copyq left out: {copyq_note}")
print(f"  (ready = a `list` or `count` call answered, polled back to back, less that call's own time; {runs} runs each)")
PY
