"""The time from a program's start to its first frame, as the program reports
it when SONDREL_T0_NS is set (common/ui/first_frame_probe)."""
import subprocess
import time


def first_frame_ms(cmd, env):
    env = dict(env, SONDREL_T0_NS=str(time.monotonic_ns()))
    proc = subprocess.Popen(cmd, env=env, stderr=subprocess.PIPE, text=True)
    value = None
    for line in proc.stderr:
        if line.startswith("first-frame-ms "):
            value = float(line.split()[1])
            break
    proc.terminate()
    proc.wait(timeout=20)
    time.sleep(0.3)  # let the display server settle before the next start
    if value is None:
        raise SystemExit(f"no first frame reported by {cmd[0]}")
    return value
