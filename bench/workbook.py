"""Sondmorph's conversion of real schedules beside reading and splitting the
same files; a 50,000-row station workbook written and read beside xlwt and
xlrd; its import into the station table beside sqlite3's .import of the same
rows as CSV."""
import csv
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

bin_dir, source_dir = sys.argv[1], sys.argv[2]
rows = 50000
bench = os.path.join(bin_dir, "workbook_bench")
schedules = os.path.join(source_dir, "..", "shared", "data", "schedules")


def median_s(runs, work):
    times = []
    for _ in range(runs):
        t = time.perf_counter()
        work()
        times.append(time.perf_counter() - t)
    return statistics.median(times)


if os.path.isdir(schedules):
    out = subprocess.run([bench, "schedules", schedules, os.path.join(source_dir, "data", "country.dat")],
                         check=True, capture_output=True, text=True).stdout.split("\n")
    for line in filter(None, out):
        name, convert, plain = line.split()
        convert, plain = float(convert), float(plain)
        label = "HFCC A26all00.TXT" if name == "hfcc" else "EiBi sked-a23.csv"
        goal = 2 if name == "hfcc" else 1.5
        print(f"workbook: convert {label:18} {convert:6.1f} ms   read and split {plain:6.1f} ms"
              f"   ratio {convert / plain:.2f} (target < {goal})")
else:
    print(f"workbook: schedule conversion skipped: {schedules} is not here")

home = tempfile.mkdtemp(prefix="sondrel-workbook-")
try:
    out = subprocess.run([bench, "workbook", home, str(rows)], check=True, capture_output=True,
                         text=True).stdout.split("\n")
    ours = {line.split()[0]: float(line.split()[1]) for line in out if line}
    xls = os.path.join(home, "stations.xls")
    with open(os.path.join(home, "stations.csv"), newline="", encoding="utf-8") as f:
        table = list(csv.reader(f))

    try:
        import xlrd
        import xlwt
    except ImportError as e:
        print(f"workbook: xlwt/xlrd comparison skipped: {e} (apt install python3-xlwt python3-xlrd)")
    else:
        def xlwt_write():
            book = xlwt.Workbook(encoding="utf-8")
            sheet = book.add_sheet("Stations")
            for r, row in enumerate(table):
                for c, cell in enumerate(row):
                    sheet.write(r, c, cell)
            book.save(os.path.join(home, "xlwt.xls"))

        def xlrd_read():
            s = xlrd.open_workbook(xls).sheet_by_name("Stations")
            return [s.row_values(r) for r in range(s.nrows)]

        assert len(xlrd_read()) == rows + 1
        theirs_write = median_s(3, xlwt_write) * 1000
        theirs_read = median_s(3, xlrd_read) * 1000
        print(f"workbook: write {rows} rows {ours['write']:7.1f} ms   xlwt {theirs_write:7.1f} ms"
              f"   {theirs_write / ours['write']:.1f} times faster (target >= 5)")
        print(f"workbook: read  {rows} rows {ours['read']:7.1f} ms   xlrd {theirs_read:7.1f} ms"
              f"   {theirs_read / ours['read']:.1f} times faster (target >= 5)")

    def sqlite_import():
        db = os.path.join(home, "import.db")
        if os.path.exists(db):
            os.remove(db)
        subprocess.run(["sqlite3", db, ".import --csv " + os.path.join(home, "stations.csv") + " staging"],
                       check=True)

    cli = median_s(5, sqlite_import) * 1000
    print(f"workbook: import {rows} rows {ours['import']:7.1f} ms   sqlite3 .import {cli:7.1f} ms"
          f"   ratio {ours['import'] / cli:.2f} (target < 1.2)")

    # In a folder of its own, the crafted workbook against an empty list, and
    # in the folder above against the 50,000 stations that the list then
    # holds (the list is opened again after the refusal).
    crafted_home = os.path.join(home, "crafted")
    os.mkdir(crafted_home)
    subprocess.run([bench, "crafted", crafted_home, "write"], check=True, capture_output=True)
    shutil.copy(os.path.join(crafted_home, "crafted.xls"), home)
    size = os.path.getsize(os.path.join(home, "crafted.xls")) / (1024 * 1024)
    for where, label in ((crafted_home, "an empty list"), (home, "a 50,000-station list")):
        out = subprocess.run([bench, "crafted", where, "import"], check=True, capture_output=True,
                             text=True).stdout.split("\n")
        crafted = {line.split()[0]: float(line.split()[1]) for line in out if line}
        print(f"workbook: crafted {size:.1f} MB workbook (65,536 rows of cells right of column M) "
              f"into {label}: {'refused' if crafted['refused'] else 'IMPORTED'}, "
              f"peak memory {crafted['peak']:.1f} MiB (target under 100 MB)")
finally:
    shutil.rmtree(home, ignore_errors=True)
