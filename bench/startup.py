"""Time from process start to the main window's first frame, Sondrel against an
empty Qt window and against a window with one line of text, interleaved runs,
median of each."""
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
    env = dict(os.environ)
    sondrel, empty, text = [], [], []
    for _ in range(runs):
        empty.append(first_frame_ms([os.path.join(bin_dir, "empty_window")], env))
        text.append(first_frame_ms([os.path.join(bin_dir, "empty_window"), "--text"], env))
        sondrel.append(first_frame_ms([os.path.join(bin_dir, "sondrel"), "--home", home], env))

ms, me, mt = statistics.median(sondrel), statistics.median(empty), statistics.median(text)
print(f"startup: sondrel first frame median {ms:.1f} ms  runs {[round(v, 1) for v in sondrel]}")
print(f"startup: empty Qt window median     {me:.1f} ms  runs {[round(v, 1) for v in empty]}")
print(f"startup: Qt window with text median {mt:.1f} ms  runs {[round(v, 1) for v in text]}")
print(f"startup: ratio to the empty window {ms / me:.2f}; "
      f"to the window with text {ms / mt:.2f} (target under 1.2)")
