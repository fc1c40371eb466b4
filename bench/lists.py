"""Station lists of 50,000 stations: Sondrel's list opening, on-air filter and
title-click re-sort beside the sqlite3 tool running the same statements to
/dev/null, then Sondrel's start-up and peak memory with that table."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

bin_dir = sys.argv[1]
home = tempfile.mkdtemp(prefix="sondrel-lists-")
try:
    out = subprocess.run([os.path.join(bin_dir, "list_bench"), home], check=True,
                         capture_output=True, text=True).stdout.split("\n")
    ours = {line.split()[0]: line.split()[1:] for line in out if line}
    db = os.path.join(home, "sondrel.db")

    def sqlite_ms(sql):
        runs = []
        for _ in range(5):
            t = time.perf_counter()
            subprocess.run(["sqlite3", db, sql], check=True, stdout=subprocess.DEVNULL)
            runs.append((time.perf_counter() - t) * 1000)
        return statistics.median(runs)

    cli_open = sqlite_ms("SELECT * FROM tbl_frequency ORDER BY frequenza ASC")
    cli_onair = sqlite_ms("SELECT * FROM tbl_frequency WHERE (B_time <= '14:30' AND "
                          "E_time >= '14:30') AND (B_Time <> '00:00') ORDER BY frequenza ASC")
    print(f"lists: open station list  {float(ours['open'][0]):7.1f} ms ({ours['open'][1]} rows)"
          f"   sqlite3 {cli_open:7.1f} ms   ratio {float(ours['open'][0]) / cli_open:.2f} (target < 1.1)")
    print(f"lists: on-air filter      {float(ours['onair'][0]):7.1f} ms ({ours['onair'][1]} rows)"
          f"   sqlite3 {cli_onair:7.1f} ms   ratio {float(ours['onair'][0]) / cli_onair:.2f} (target < 2)")
    print(f"lists: title-click sort   {float(ours['sort'][0]):7.1f} ms (target < 150 ms)")

    with open(os.path.join(home, "sondrel.ini"), "w") as f:
        f.write("[Radio]\nmodel=535\nComPort=/nonexistent/port\n")
    env = dict(os.environ, SONDREL_T0_NS=str(time.monotonic_ns()))
    app = subprocess.Popen([os.path.join(bin_dir, "sondrel"), "--home", home], env=env,
                           stderr=subprocess.PIPE, text=True)
    first = None
    for line in app.stderr:
        if line.startswith("first-frame-ms "):
            first = float(line.split()[1])
            break
    if first is None:
        app.wait(timeout=20)
        raise SystemExit("lists: start-up not measured: sondrel drew no frame "
                         "(no display? bench/run starts one)")
    time.sleep(2)
    with open(f"/proc/{app.pid}/status") as f:
        peak = next(int(l.split()[1]) for l in f if l.startswith("VmHWM:"))
    app.terminate()
    app.wait(timeout=20)
    print(f"lists: start-up with 50,000 stations: first frame {first:.1f} ms (target < 1000), "
          f"peak memory {peak / 1024:.1f} MiB (target < 150)")
finally:
    shutil.rmtree(home, ignore_errors=True)
