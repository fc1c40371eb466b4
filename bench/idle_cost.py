"""CPU time and peak resident memory of Sondrel over a period connected to
nrdsim --model 535 with S-meter polling running."""
import os
import signal
import subprocess
import sys
import tempfile
import time

from sondrel_run import cpu_seconds, polls_answered, prepare_home, start_sim

bin_dir, seconds = sys.argv[1], float(sys.argv[2])


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


with tempfile.TemporaryDirectory() as home:
    link = os.path.join(home, "nrd.pty")
    record = os.path.join(home, "record.txt")
    sim = start_sim(bin_dir, "535", link, record)
    prepare_home(bin_dir, home, "535", link, demo=True)
    app = subprocess.Popen([os.path.join(bin_dir, "sondrel"), "--home", home])
    time.sleep(3)  # start-up and the opening sequence
    cpu0 = cpu_seconds(app.pid)
    time.sleep(seconds)
    cpu1 = cpu_seconds(app.pid)
    rss = peak_rss_kib(app.pid)
    app.send_signal(signal.SIGTERM)
    app.wait(timeout=20)
    sim.terminate()
    sim.wait(timeout=5)
    polls = polls_answered(record)

used = cpu1 - cpu0
print(f"idle: {used:.2f} s CPU over {seconds:.0f} s = {100 * used / seconds:.2f} % of one core "
      f"(target under 2 %)")
print(f"idle: peak resident memory {rss / 1024:.1f} MiB; S-meter queries answered {polls}")
