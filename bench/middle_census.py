#!/usr/bin/env python3
"""How the features reach the receiver: counts over src/ for the closing
figures of the receiver facade.

  files outside src/receiver/ with a receiver command text in a string
  calls of the raw send (manda_comandi_radio) and where they are
  lines of the largest file of src/app/
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".") / "src"
# The command texts of both receivers as the code writes them: a letter and
# its digits, or the letter alone where a format follows.
command = re.compile(
    r'"(H[01]|I[01]?|[DGBANC]%1|[DGBAN][0-9]|C[0-9]{3}|C%03d|O[01]|U0[0-2]|T[01]|L001199|Z1|E1|'
    r'F%1|F[0-9]{8}|P[+-][0-9]{4}|W[+0-9]{1,5})"')

outside = {}
sends = {}
for path in sorted(root.rglob("*")):
    if path.suffix not in (".cpp", ".h"):
        continue
    rel = path.relative_to(root)
    text = path.read_text(encoding="utf-8", errors="replace")
    if rel.parts[0] not in ("receiver", "converter"):
        hits = [m.group(0) for m in command.finditer(text)]
        if hits:
            outside[str(rel)] = hits
    n = text.count("manda_comandi_radio(")
    if n:
        sends[str(rel)] = n

app = root / "app"
largest = max(((len(p.read_text().splitlines()), p.name) for p in app.glob("*.cpp")))

print(f"files outside src/receiver/ with a command text: {len(outside)}")
for f, hits in outside.items():
    print(f"  {f}: {' '.join(sorted(set(hits)))}")
print(f"calls of the raw send: {sum(sends.values())} in {len(sends)} files")
for f, n in sends.items():
    print(f"  {f}: {n}")
print(f"largest file of src/app/: {largest[1]}, {largest[0]} lines")
