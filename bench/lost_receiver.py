"""A receiver that goes away and comes back: Sondrel's CPU while the
simulator is gone (target under 1 % of one core) and the time from the
simulator's return until it has answered Sondrel's status request (NRD-535)
or received the opening command (NRD-525) (target under 3 s).
   lost_receiver.py BIN_DIR [AWAY_SECONDS]"""
import os
import signal
import subprocess
import sys
import tempfile
import time

from sondrel_run import cpu_seconds, prepare_home, start_sim

bin_dir = sys.argv[1]
away = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0


def first_line_ms(record, command, timeout=10.0):
    """The simulator's time (ms since its start) of the first line received."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        with open(record) as f:
            for line in f:
                ms, _, text = line.rstrip("\n").partition("\t")
                if text == command:
                    return float(ms)
        time.sleep(0.02)
    return None


for model, awaited in (("535", "I"), ("525", "H1")):
    with tempfile.TemporaryDirectory() as home:
        link = os.path.join(home, "nrd.pty")
        record = os.path.join(home, "record.txt")
        sim = start_sim(bin_dir, model, link, record)
        prepare_home(bin_dir, home, model, link)
        app = subprocess.Popen([os.path.join(bin_dir, "sondrel"), "--home", home],
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen"),
                               stderr=subprocess.DEVNULL)
        time.sleep(3)  # start-up and the opening sequence
        sim.kill()  # the receiver goes, as an unplugged adapter does
        sim.wait()
        time.sleep(1)
        cpu0 = cpu_seconds(app.pid)
        time.sleep(away)
        used = cpu_seconds(app.pid) - cpu0
        os.remove(record)
        sim = start_sim(bin_dir, model, link, record)
        back = first_line_ms(record, awaited)
        app.send_signal(signal.SIGTERM)
        app.wait(timeout=20)
        sim.terminate()
        sim.wait(timeout=5)
    print(f"lost receiver {model}: {used:.2f} s CPU over {away:.0f} s away = "
          f"{100 * used / away:.2f} % of one core (target under 1 %)")
    shown = f"{back / 1000:.2f} s" if back is not None else "never"
    print(f"lost receiver {model}: back after {shown} (first \"{awaited}\" received by the "
          f"returning simulator; target under 3 s)")
