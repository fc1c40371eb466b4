"""The main window's first frame with the accessibility bridge on against
off: Sondrel started on X with an AT-SPI bus present (scripts/a11y-session),
once with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (what a running screen reader
causes) and once without, interleaved runs, median of each."""
import os
import statistics
import sys
import tempfile

from frame_timing import first_frame_ms
from sondrel_run import prepare_home

bin_dir, runs = sys.argv[1], int(sys.argv[2])

with tempfile.TemporaryDirectory() as home:
    # A port that names nothing: start-up does not wait for a receiver.
    prepare_home(bin_dir, home, "535", "/nonexistent/port", demo=True)
    base = dict(os.environ, QT_QPA_PLATFORM="xcb")
    base.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    on_env = dict(base, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    cmd = [os.path.join(bin_dir, "sondrel"), "--home", home]
    on, off = [], []
    for _ in range(runs):
        off.append(first_frame_ms(cmd, base))
        on.append(first_frame_ms(cmd, on_env))

mon, moff = statistics.median(on), statistics.median(off)
print(f"a11y startup: bridge on first frame median {mon:.1f} ms  runs {[round(v, 1) for v in on]}")
print(f"a11y startup: bridge off first frame median {moff:.1f} ms  runs {[round(v, 1) for v in off]}")
print(f"a11y startup: ratio on/off {mon / moff:.2f} (target under 1.2)")
