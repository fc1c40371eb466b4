"""The signal history's cost in the whole program: two Sondrels side by side,
each connected to its own nrdsim --model 535 with the S-meter polled five
times a second, one keeping every report in signal.db, the other unable to
(a folder stands where signal.db would be, so the history keeps nothing).
Reported: each one's CPU over the period, and the difference as a share of
one core (target: under 0.5 %), with the size signal.db reached."""
import os
import signal
import subprocess
import sys
import tempfile
import time

from sondrel_run import cpu_seconds, polls_answered, prepare_home, start_sim

bin_dir, seconds = sys.argv[1], float(sys.argv[2])


def start(home, keep_history):
    link = os.path.join(home, "nrd.pty")
    record = os.path.join(home, "record.txt")
    sim = start_sim(bin_dir, "535", link, record)
    prepare_home(bin_dir, home, "535", link, demo=True)
    if not keep_history:
        os.mkdir(os.path.join(home, "signal.db"))
    env = dict(os.environ, PULSE_SERVER="unix:/nonexistent")
    app = subprocess.Popen([os.path.join(bin_dir, "sondrel"), "--home", home], env=env,
                           stderr=subprocess.DEVNULL)
    return sim, app, record


def stop(sim, app):
    app.send_signal(signal.SIGTERM)
    app.wait(timeout=20)
    sim.terminate()
    sim.wait(timeout=5)


with tempfile.TemporaryDirectory() as on_home, tempfile.TemporaryDirectory() as off_home:
    runs = {"with history": start(on_home, True), "without": start(off_home, False)}
    time.sleep(3)  # start-up and the opening sequence
    for k, (_, app, _) in runs.items():
        if app.poll() is not None:
            for sim, other, _ in runs.values():
                if other.poll() is None:
                    other.terminate()
                sim.terminate()
            sys.exit(f"signal cost: Sondrel {k} ended at start (exit {app.returncode}); "
                     "is there a display? bench/run gives one")
    db = os.path.join(on_home, "signal.db")
    size0 = os.path.getsize(db)
    before = {k: cpu_seconds(app.pid) for k, (_, app, _) in runs.items()}
    time.sleep(seconds)
    used = {k: cpu_seconds(app.pid) - before[k] for k, (_, app, _) in runs.items()}
    size = os.path.getsize(db)
    for sim, app, _ in runs.values():
        stop(sim, app)
    polls = {k: polls_answered(record) for k, (_, _, record) in runs.items()}

for k in runs:
    print(f"signal cost: {k}: {used[k]:.2f} s CPU over {seconds:.0f} s = "
          f"{100 * used[k] / seconds:.2f} % of one core; {polls[k]} S-meter queries answered")
extra = used["with history"] - used["without"]
print(f"signal cost: the history's share {100 * extra / seconds:+.3f} % of one core "
      f"(target: under 0.5 %); signal.db grew {(size - size0) / 1e6:.3f} MB in "
      f"{seconds / 60:.0f} minutes, about {(size - size0) * 86400 * 90 / seconds / 1e6:.0f} MB "
      f"for 90 days")
