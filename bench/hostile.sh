#!/usr/bin/env bash
# What broken and hostile input costs the instance, on a private X server.
# 1. Start-up to ready (a `dovrel list` answered) and peak memory (maximum resident set,
#    from /usr/bin/time) of the second launch beside a 1 GB set-aside data file of random
#    bytes, with a 3-item data file; beside it the same launch without the set-aside file.
# 2. The instance's resident memory while 40 connections each announce a 16 MB request and
#    send 1 MB of it, beside the same instance at rest.
# Usage: bench/hostile.sh BUILD_FOLDER [RUNS]   (default 10 runs each, taking turns)
set -euo pipefail
build=${1:?usage: hostile.sh BUILD_FOLDER [RUNS]}
runs=${2:-10}
cmake --build "$build" --target dovrel --parallel 2 >/dev/null
dovrel="$build/src/app/dovrel"

source "$(dirname "$0")/private-session"
mkdir -p "$XDG_DATA_HOME/Dovrel"
stop_programs() { "$dovrel" quit >/dev/null 2>&1 || true; }
start_display

head -c 1G /dev/urandom >"$root/garbage.json"

python3 - "$dovrel" "$root" "$runs" <<'PY'
import hashlib, os, random, socket, statistics, struct, subprocess, sys, time

dovrel, root, runs = sys.argv[1], sys.argv[2], int(sys.argv[3])
folder = os.path.join(os.environ["XDG_DATA_HOME"], "Dovrel")
set_aside = os.path.join(folder, "Dovrel.unreadable-2024-01-01-000000.json")
quiet = dict(stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

def ready():
    return subprocess.run([dovrel, "list"], **quiet).returncode == 0

def launch():
    """Starts the instance; its time to ready in ms and the process, still running."""
    server = subprocess.Popen(["/usr/bin/time", "-f", "%M", dovrel, "--background"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    began = time.perf_counter()
    while not ready():
        if server.poll() is not None or time.perf_counter() - began > 120:
            raise RuntimeError("dovrel did not come up")
    return (time.perf_counter() - began) * 1000, server

def stop(server):
    subprocess.run([dovrel, "quit"], **quiet)
    _, err = server.communicate(timeout=60)
    return int(err.strip().splitlines()[-1]) / 1024

# A pinned shelf of three texts.
for text in ("one", "two", "three"):
    subprocess.run([dovrel, "add", "--text", text], check=True, **quiet)
subprocess.run([dovrel, "quit"], check=True, **quiet)
with open(os.path.join(folder, "Dovrel.json")) as f:
    data = f.read().replace('"pinned":false', '"pinned":true')
with open(os.path.join(folder, "Dovrel.json"), "w") as f:
    f.write(data)

def with_set_aside(present):
    def prepare():
        if present and not os.path.exists(set_aside):
            os.rename(os.path.join(root, "garbage.json"), set_aside)
            # The first launch beside it reads it once.
            stop(launch()[1])
        elif not present and os.path.exists(set_aside):
            os.rename(set_aside, os.path.join(root, "garbage.json"))
    return prepare

cases = {"no set-aside file": with_set_aside(False), "1 GB set-aside file": with_set_aside(True)}
results = {name: [] for name in cases}
for _ in range(runs):
    order = list(cases)
    random.shuffle(order)
    for name in order:
        cases[name]()
        ms, server = launch()
        results[name].append((ms, stop(server)))

peer = "no set-aside file"
peer_ms = statistics.median(r[0] for r in results[peer])
width = max(len(n) for n in results)
print("  second launch, 3-item data file")
for name, rows in results.items():
    times = [r[0] for r in rows]
    peak = max(r[1] for r in rows)
    note = "peer" if name == peer else f"{statistics.median(times) / peer_ms:.2f}× {peer}"
    print(f"  {name:<{width}}  {statistics.median(times):7.1f} ms  ±{statistics.pstdev(times):6.1f}  peak {peak:6.1f} MiB  {note}")

def socket_name():
    digest = hashlib.sha256(folder.encode()).hexdigest()[:16]
    return os.path.join(os.environ["XDG_RUNTIME_DIR"], f"dovrel-{digest}.socket")

def rss(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024

def held_by_half_written(pid):
    senders = []
    for _ in range(40):
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect(socket_name())
        s.sendall(struct.pack(">I", 16 * 1024 * 1024) + b" " * (1024 * 1024))
        senders.append(s)
    ready()  # answered after the instance has taken in what came before
    held = rss(pid)
    for s in senders:
        s.close()
    return held

at_rest, under = [], []
for _ in range(runs):
    _, server = launch()
    pid = int(subprocess.run(["pgrep", "-P", str(server.pid)], capture_output=True, text=True).stdout.split()[0])
    at_rest.append(rss(pid))
    under.append(held_by_half_written(pid))
    stop(server)
print("  resident memory of the instance")
print(f"  {'at rest':<32}  {statistics.median(at_rest):6.1f} MiB  peer")
print(f"  {'40 half-written 16 MB requests':<32}  {statistics.median(under):6.1f} MiB  "
      f"{statistics.median(under) / statistics.median(at_rest):.2f}× at rest (1 MB of each sent)")
print(f"  ({runs} runs each)")
PY
