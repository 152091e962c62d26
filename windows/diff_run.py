#!/usr/bin/env python3
"""The differential run: renders metafiles through both builds of the command, ours on
Linux (`metafilter convert`, our GDI engine) and the Windows one under Wine
(`metafilter.exe convert`, real GDI), at the same resolution, and compares the pictures.

    windows/diff_run.py [options] INPUT...

INPUT is a metafile, a folder (every .wmf and .emf below it) or a fixture list
(fixtures.tsv from make_render_fixtures: name, dpi, floors; see tests/fixtures/).

Options:
  --linux BIN        the Linux command (default: build/release/metafilter)
  --windows BIN      the Windows command (default: build/win32/metafilter.exe)
  --dpi N            requested resolution for inputs without their own (default 96)
  --out DIR          where the pictures and diff.tsv go (default: out/diff-run)
  --jobs N           files rendered at once (default 4)
  --timeout SEC      per render (default 60)
  --limit N          only the first N inputs
  --floors           fail (exit 1) when a fixture scores below the tolerant or ink floor
                     of its list; the run's figures are reported either way
  --oracle-compare   also run ../shared/tools/gdi-oracle/compare-renders over the two
                     folders when it is there, as a cross-check of the figures

Pictures: OUT/linux/NAME.png and OUT/windows/NAME.png, NAME being the input's path below
its folder with "/" turned into "__" plus ".png" (the corpus's naming). The comparison and
its tolerance are described in windows/pictures.py: exact pixels; tolerant (within one
pixel's distance a pixel whose channels each differ by at most 24); ink (tolerant over the
drawn pixels only).
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import pictures  # noqa: E402

WINE_RUN = os.path.join(HERE, "wine-run.sh")


class Item:
    def __init__(self, path, name, dpi, floor_tolerant=None, floor_ink=None):
        self.path, self.name, self.dpi = path, name, dpi
        self.floor_tolerant, self.floor_ink = floor_tolerant, floor_ink


def read_fixture_list(path):
    """fixtures.tsv: a header line, then name, dpi, tolerant floor, ink floor, description."""
    folder = os.path.dirname(os.path.abspath(path))
    items = []
    with open(path, encoding="utf-8") as f:
        header = f.readline().rstrip("\n").split("\t")
        col = {k: i for i, k in enumerate(header)}
        for line in f:
            cells = line.rstrip("\n").split("\t")
            if len(cells) < len(header) or not cells[0]:
                continue
            items.append(Item(os.path.join(folder, cells[col["name"]]), cells[col["name"]] + ".png",
                              int(cells[col["dpi"]]), float(cells[col["floor_tolerant"]]),
                              float(cells[col["floor_ink"]])))
    return items


def collect(inputs, dpi):
    items = []
    for given in inputs:
        if os.path.isfile(given) and given.endswith(".tsv"):
            items += read_fixture_list(given)
        elif os.path.isdir(given):
            found = []
            for d, _, names in os.walk(given):
                for n in names:
                    if n.lower().endswith((".wmf", ".emf")):
                        found.append(os.path.join(d, n))
            for p in sorted(found):
                rel = os.path.relpath(p, given).replace(os.sep, "__")
                items.append(Item(p, rel + ".png", dpi))
        elif os.path.isfile(given):
            items.append(Item(given, os.path.basename(given) + ".png", dpi))
        else:
            sys.exit("diff_run: no such input %s" % given)
    return items


def render(command, item, out_png, timeout):
    """-> (status, message). Renders to a PPM beside out_png and turns it into the PNG."""
    ppm = out_png[:-4] + ".ppm"
    for stale in (ppm, out_png):
        if os.path.exists(stale):
            os.unlink(stale)
    try:
        p = subprocess.run(command + ["convert", item.path, ppm, "--dpi", str(item.dpi)],
                           capture_output=True, text=True, errors="replace", timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout", ""
    message = (p.stderr.strip().splitlines() or [""])[-1][:200]
    if command[0] == WINE_RUN:
        if p.returncode == 125:
            return "wine_failed", message
        if "starting debugger" in p.stderr or "Unhandled exception" in p.stderr:
            return "crash", message  # Wine reports a crash with exit code 1
    if p.returncode != 0 or not os.path.exists(ppm):
        return ("crash" if p.returncode < 0 or p.returncode > 128 else "refused"), message
    try:
        pictures.write_png(out_png, pictures.read_ppm(ppm))
    except (OSError, ValueError) as e:
        return "unreadable", str(e)
    finally:
        if os.path.exists(ppm):
            os.unlink(ppm)
    return "ok", ""


def run_one(item, linux, windows, out, timeout):
    started = time.monotonic()
    lpng = os.path.join(out, "linux", item.name)
    wpng = os.path.join(out, "windows", item.name)
    lstatus, lmsg = render([linux], item, lpng, timeout)
    wstatus, wmsg = render([WINE_RUN, windows], item, wpng, timeout)
    row = {"name": item.name, "linux": lstatus, "windows": wstatus, "message": lmsg or wmsg,
           "floor_tolerant": item.floor_tolerant, "floor_ink": item.floor_ink}
    if lstatus == "ok" and wstatus == "ok":
        row.update(pictures.compare(pictures.read_png(lpng), pictures.read_png(wpng)))
    elif lstatus != wstatus:
        # One side drew a picture and the other did not, or they failed differently.
        row.update(size_match=False, exact=0.0, tolerant=0.0, ink=0.0)
    row["seconds"] = time.monotonic() - started
    return row


def below_floor(row):
    if row["floor_tolerant"] is None:
        return False
    if "tolerant" not in row:  # refused alike on both sides: nothing to measure
        return False
    return row["tolerant"] < row["floor_tolerant"] or row["ink"] < row["floor_ink"]


def fmt_size(s):
    return "%dx%d" % s if s else "-"


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("inputs", nargs="+")
    ap.add_argument("--linux", default=os.path.join(ROOT, "build", "release", "metafilter"))
    ap.add_argument("--windows", default=os.path.join(ROOT, "build", "win32", "metafilter.exe"))
    ap.add_argument("--dpi", type=int, default=96)
    ap.add_argument("--out", default=os.path.join(ROOT, "out", "diff-run"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--limit", type=int, default=0)
    ap.add_argument("--floors", action="store_true")
    ap.add_argument("--oracle-compare", action="store_true")
    args = ap.parse_args()
    for binary in (args.linux, args.windows):
        if not os.path.isfile(binary):
            sys.exit("diff_run: %s not built" % binary)
    items = collect(args.inputs, args.dpi)
    if args.limit:
        items = items[:args.limit]
    for side in ("linux", "windows"):
        os.makedirs(os.path.join(args.out, side), exist_ok=True)

    # Set the Wine prefix up once before the parallel renders, and fail loudly without Wine.
    if subprocess.run([WINE_RUN, "--setup-if-needed"]).returncode != 0:
        sys.exit("diff_run: Wine does not start; nothing compared")

    started = time.monotonic()
    rows = []
    # Processes, not threads: the comparison is pure python and would hold one lock.
    with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(run_one, it, args.linux, args.windows, args.out, args.timeout) for it in items]
        for f in concurrent.futures.as_completed(futures):
            rows.append(f.result())
    rows.sort(key=lambda r: r["name"])
    if any(r["windows"] == "wine_failed" for r in rows):
        sys.exit("diff_run: Wine failed while rendering; see %s" % os.path.join(args.out, "diff.tsv"))

    with open(os.path.join(args.out, "diff.tsv"), "w", encoding="utf-8") as tsv:
        tsv.write("file\tlinux\twindows\tsize_match\tsize_linux\tsize_windows\texact_pct\ttolerant_pct\tink_pct\t"
                  "floor_tolerant\tfloor_ink\tmessage\n")
        for r in rows:
            measured = "tolerant" in r
            tsv.write("\t".join([
                r["name"], r["linux"], r["windows"],
                ("yes" if r["size_match"] else "no") if measured else "",
                fmt_size(r.get("size_a")), fmt_size(r.get("size_b")),
                "%.4f" % r["exact"] if measured else "", "%.4f" % r["tolerant"] if measured else "",
                "%.4f" % r["ink"] if measured else "",
                "" if r["floor_tolerant"] is None else "%g" % r["floor_tolerant"],
                "" if r["floor_ink"] is None else "%g" % r["floor_ink"], r["message"]]) + "\n")

    measured = [r for r in rows if "tolerant" in r]
    both_ok = [r for r in measured if r["linux"] == "ok" and r["windows"] == "ok"]
    one_side = [r for r in measured if r not in both_ok]
    refused_alike = [r for r in rows if "tolerant" not in r]
    n = len(measured)

    def mean(key):
        return sum(r[key] for r in measured) / n if n else 0.0

    print("%-60s %-12s %8s %9s %7s" % ("file", "size", "exact", "tolerant", "ink"))
    for r in rows:
        if "tolerant" not in r:
            print("%-60s refused on both sides (%s)" % (r["name"][:60], r["message"][:40]))
            continue
        if r not in both_ok:
            print("%-60s linux %s, windows %s: %s" % (r["name"][:60], r["linux"], r["windows"], r["message"][:40]))
            continue
        size = "same" if r["size_match"] else "%s/%s" % (fmt_size(r["size_a"]), fmt_size(r["size_b"]))
        mark = "  BELOW FLOOR" if below_floor(r) else ""
        print("%-60s %-12s %7.2f%% %8.2f%% %6.2f%%%s" % (r["name"][:60], size, r["exact"], r["tolerant"], r["ink"], mark))
    worst = sorted(measured, key=lambda r: (r["ink"], r["tolerant"]))[:10]
    if worst:
        print("worst files (ink, then tolerant):")
        for r in worst:
            print("  %6.2f%% ink %6.2f%% tolerant  %s" % (r["ink"], r["tolerant"], r["name"]))
    sizes_agree = sum(1 for r in both_ok if r["size_match"])
    identical = sum(1 for r in both_ok if r["exact"] == 100.0)
    crashes = {side: sum(1 for r in rows if r[side] in ("crash", "timeout")) for side in ("linux", "windows")}
    print("%d files: %d rendered on both sides, %d sizes agree, %d identical; %.2f%% mean exact, "
          "%.2f%% mean tolerant, %.2f%% mean ink over %d compared (%d drawn on one side only, "
          "%d refused on both); crashes or time-outs: %d linux, %d windows; %.0f s"
          % (len(rows), len(both_ok), sizes_agree, identical, mean("exact"), mean("tolerant"), mean("ink"), n,
             len(one_side), len(refused_alike), crashes["linux"], crashes["windows"], time.monotonic() - started))

    compare_tool = os.path.join(ROOT, "..", "shared", "tools", "gdi-oracle", "compare-renders")
    if args.oracle_compare:
        if os.path.exists(compare_tool):
            p = subprocess.run([sys.executable, compare_tool, os.path.join(args.out, "linux"),
                                os.path.join(args.out, "windows"), "--quiet", "--jobs", str(args.jobs)],
                               capture_output=True, text=True)
            print("compare-renders: " + " | ".join(p.stdout.strip().splitlines()))
        else:
            print("compare-renders not found beside the repository; cross-check skipped")

    failures = [r for r in rows if below_floor(r)] if args.floors else []
    for r in failures:
        print("REGRESSION %s: tolerant %.2f%% (floor %g), ink %.2f%% (floor %g)"
              % (r["name"], r["tolerant"], r["floor_tolerant"], r["ink"], r["floor_ink"]))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
