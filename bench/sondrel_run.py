"""What the benchmarks that run Sondrel against nrdsim share: a process's CPU
time, the simulator started on its pseudo-terminal, and a program folder
whose settings point at it."""
import os
import subprocess
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    """User and system CPU time of a running process."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def start_sim(bin_dir, model, link, record):
    """nrdsim on link, every line it receives recorded with its time."""
    sim = subprocess.Popen([os.path.join(bin_dir, "nrdsim"), "--model", model, "--link", link,
                            "--record", record], stdout=subprocess.DEVNULL)
    while not os.path.exists(link):
        time.sleep(0.01)
    return sim


def prepare_home(bin_dir, home, model, link, demo=False):
    """Settings on link and the databases made, with the demonstration list."""
    with open(os.path.join(home, "sondrel.ini"), "w") as f:
        f.write(f"[Radio]\nmodel={model}\nComPort={link}\n")
    subprocess.run([os.path.join(bin_dir, "sondrel"), "--init", "--home", home] +
                   (["--demo"] if demo else []), check=True, stdout=subprocess.DEVNULL)


def polls_answered(record):
    """How many S-meter queries the simulator received."""
    with open(record) as f:
        return sum(1 for line in f if line.rstrip("\n").endswith("\tM"))
