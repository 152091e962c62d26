#!/usr/bin/env python3
"""Renders every metafile of a corpus through `metafilter convert` and compares the
pictures with the corpus's reference renders.

    scripts/corpus-run.py [--metafilter BIN] [--corpus DIR] [--out DIR] [--jobs N]
                          [--dpi 96] [--timeout 60] [--limit N]

Output names follow the reference folder: files/<source>/<name> -> <source>__<name>.png.
Writes OUT/index.tsv (file, status, exit code, seconds, message) and, when the compare
tool is there, OUT/compare.tsv and its summary. A crash (signal), a time-out or a
sanitizer report is counted and listed; the run itself never stops on one file.
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def find_files(corpus_files):
    out = []
    for source in sorted(os.listdir(corpus_files)):
        d = os.path.join(corpus_files, source)
        if not os.path.isdir(d):
            continue
        for name in sorted(os.listdir(d)):
            out.append((os.path.join(d, name), f"{source}__{name}"))
    return out


def render(binary, path, out_png, dpi, timeout):
    start = time.monotonic()
    try:
        p = subprocess.run([binary, "convert", path, out_png, "--dpi", str(dpi)],
                           capture_output=True, text=True, errors="replace", timeout=timeout)
    except subprocess.TimeoutExpired:
        return "timeout", None, time.monotonic() - start, ""
    secs = time.monotonic() - start
    msg = (p.stderr.strip().splitlines() or [""])[-1][:200]
    if "ERROR: AddressSanitizer" in p.stderr or "runtime error:" in p.stderr:
        return "sanitizer", p.returncode, secs, msg
    if p.returncode < 0:
        return "crash", p.returncode, secs, msg
    if p.returncode != 0:
        return "refused", p.returncode, secs, msg
    return "ok", 0, secs, ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--metafilter", default=os.path.join(ROOT, "build", "release", "metafilter"))
    ap.add_argument("--corpus", default=os.path.join(ROOT, "..", "shared", "corpus", "dev"))
    ap.add_argument("--out", default=os.path.join(ROOT, "out", "corpus"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--dpi", type=int, default=96)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--limit", type=int, default=0)
    ap.add_argument("--no-compare", action="store_true")
    args = ap.parse_args()

    files_dir = os.path.join(args.corpus, "files")
    if not os.path.isdir(files_dir):
        print(f"no corpus at {args.corpus}; nothing to do")
        return 0
    os.makedirs(args.out, exist_ok=True)
    files = find_files(files_dir)
    if args.limit:
        files = files[:args.limit]

    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futs = {pool.submit(render, args.metafilter, path, os.path.join(args.out, name + ".png"),
                            args.dpi, args.timeout): name for path, name in files}
        for f in concurrent.futures.as_completed(futs):
            results[futs[f]] = f.result()

    counts = {}
    with open(os.path.join(args.out, "index.tsv"), "w") as idx:
        idx.write("file\tstatus\texit\tseconds\tmessage\n")
        for name in sorted(results):
            status, code, secs, msg = results[name]
            counts[status] = counts.get(status, 0) + 1
            idx.write(f"{name}\t{status}\t{code}\t{secs:.3f}\t{msg}\n")
    total_secs = sum(r[2] for r in results.values())
    print(f"{len(results)} files: " + ", ".join(f"{k} {v}" for k, v in sorted(counts.items())) +
          f"; {total_secs:.1f} s of rendering")
    for name in sorted(results):
        if results[name][0] in ("crash", "timeout", "sanitizer"):
            print(f"  {results[name][0]}: {name}")

    compare = os.path.join(args.corpus, "..", "..", "tools", "gdi-oracle", "compare-renders")
    ref = os.path.join(args.corpus, "ref96")
    if not args.no_compare and os.path.exists(compare) and os.path.isdir(ref) and args.dpi == 96:
        # Compare only the files both sides rendered.
        subprocess.run([sys.executable, compare, args.out, ref, "--tsv",
                        os.path.join(args.out, "compare.tsv"), "--jobs", str(args.jobs)],
                       stdout=open(os.path.join(args.out, "compare.txt"), "w"))
        with open(os.path.join(args.out, "compare.txt")) as f:
            lines = f.read().splitlines()
        print("\n".join(lines[-3:]))
    bad = counts.get("crash", 0) + counts.get("timeout", 0) + counts.get("sanitizer", 0)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
