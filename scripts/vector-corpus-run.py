#!/usr/bin/env python3
"""Measures vector output on the real-world corpus: converts every metafile to a PDF (and an
SVG), rasterizes each at the reference pictures' pixel sizes and scores them against the
references drawn by real GDI.

    scripts/vector-corpus-run.py [--metafilter BIN] [--shared DIR] [--corpus DIR] [--out DIR]
                                 [--jobs N] [--dpi 96] [--svg] [--aa] [--text] [--cost N]

The shared scoring tools convert and rasterize (vector-score.py: PDF with poppler without
antialiasing at 24, 96 and 300 dpi, SVG with rsvg-convert at 96) and compare
(compare-renders). --aa rasterizes the PDFs again with poppler's default antialiasing;
--text runs pdftotext on each PDF and counts the characters of the files' text records
it gives back; --cost N times N files' whole PNG and PDF conversions, taking turns.
Prints the mean ink per resolution and per kind of file (placeable WMF, plain WMF, EMF,
EMF+ dual, text-heavy), the PDF sizes against the inputs, and the text recovered.
"""
import argparse
import collections
import concurrent.futures
import csv
import os
import statistics
import struct
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

EMR_TEXT = {83, 84, 96, 97}
META_TEXT = {0x0521, 0x0A32}
EMR_COMMENT = 70
EMF_PLUS = b"EMF+"
ETO_GLYPH_INDEX = 0x10


def emf_census(data):
    """(records, text records, EMF+ comments, strings)."""
    records = text = plus = 0
    strings = []
    pos = 0
    while pos + 8 <= len(data):
        kind, size = struct.unpack_from("<II", data, pos)
        records += 1
        if kind in (83, 84) and size >= 76 and pos + 56 <= len(data):
            text += 1
            count, off, options = struct.unpack_from("<III", data, pos + 44)
            width = 2 if kind == 84 else 1
            start = pos + off
            if not options & ETO_GLYPH_INDEX and start + count * width <= min(len(data), pos + size):
                raw = data[start:start + count * width]
                strings.append(raw.decode("utf-16-le" if width == 2 else "cp1252", "replace"))
        elif kind in EMR_TEXT:
            text += 1
        if kind == EMR_COMMENT and size >= 16 and data[pos + 12:pos + 16] == EMF_PLUS:
            plus += 1
        if size < 8 or kind == 14:
            break
        pos += size
    return records, text, plus, strings


def wmf_census(data, pos):
    records = text = 0
    strings = []
    if pos + 18 > len(data):
        return 0, 0, strings
    pos += struct.unpack_from("<H", data, pos + 2)[0] * 2
    while pos + 6 <= len(data):
        size, func = struct.unpack_from("<IH", data, pos)
        end = min(len(data), pos + size * 2)
        if func == 0x0521 and pos + 8 <= end:
            text += 1
            n = struct.unpack_from("<h", data, pos + 6)[0]
            if n > 0:
                strings.append(data[pos + 8:min(end, pos + 8 + n)].decode("cp1252", "replace"))
        elif func == 0x0A32 and pos + 14 <= end:
            text += 1
            n, options = struct.unpack_from("<hH", data, pos + 10)
            at = pos + 14 + (8 if options & 0x6 else 0)
            if n > 0 and not options & ETO_GLYPH_INDEX:
                strings.append(data[at:min(end, at + n)].decode("cp1252", "replace"))
        records += 1
        if size < 3 or func == 0:
            break
        pos += size * 2
    return records, text, strings


def describe(path):
    """(kinds, strings) of a metafile from its own records."""
    try:
        data = open(path, "rb").read()
    except OSError:
        return ["all"], []
    if len(data) >= 44 and struct.unpack_from("<I", data, 0)[0] == 1 and data[40:44] == b" EMF":
        records, text, plus, strings = emf_census(data)
        kinds = ["all", "emf"] + (["emf+ dual"] if plus else [])
    else:
        placeable = data[:4] == b"\xd7\xcd\xc6\x9a"
        records, text, strings = wmf_census(data, 22 if placeable else 0)
        kinds = ["all", "placeable wmf" if placeable else "plain wmf"]
    if text >= 10 and text * 4 >= records:
        kinds.append("text-heavy")
    return kinds, strings


def read_compare(tsv):
    scores = {}
    with open(tsv) as f:
        for row in csv.DictReader(f, delimiter="\t"):
            name = row.get("file") or row.get("name")
            ink = row.get("ink_pct")
            if name and ink not in (None, "", "nan"):
                scores[name[:-4] if name.endswith(".png") else name] = float(ink.rstrip("%"))
    return scores


def compare(shared, mine, ref, tsv, jobs):
    subprocess.run([sys.executable, os.path.join(shared, "tools", "gdi-oracle", "compare-renders"), mine, ref,
                    "--tsv", tsv, "--jobs", str(jobs)], capture_output=True, check=False)
    return read_compare(tsv)


def per_kind(title, scores, kinds):
    groups = collections.defaultdict(list)
    for name, score in scores.items():
        for k in kinds.get(name, ["all"]):
            groups[k].append(score)
    parts = [f"{k} {statistics.mean(v):.2f}% ({len(v)})" for k, v in sorted(groups.items()) if v]
    print(f"{title}: " + ", ".join(parts))


def recovered(strings, text):
    want = collections.Counter(c for s in strings for c in s if not c.isspace() and c.isprintable())
    got = collections.Counter(c for c in text if not c.isspace())
    total = sum(want.values())
    return total, sum(min(n, got[c]) for c, n in want.items())


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--metafilter", default=os.path.join(ROOT, "build", "release", "metafilter"))
    ap.add_argument("--shared", default=os.path.join(ROOT, "..", "shared"), help="the scoring tools' folder")
    ap.add_argument("--corpus", default=None, help="default: SHARED/corpus/dev")
    ap.add_argument("--out", default=os.path.join(ROOT, "out", "vector"))
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--dpi", type=int, default=None, help="playback resolution (default: the command's)")
    ap.add_argument("--svg", action="store_true")
    ap.add_argument("--aa", action="store_true")
    ap.add_argument("--text", action="store_true")
    ap.add_argument("--cost", type=int, default=0)
    args = ap.parse_args()
    corpus = args.corpus or os.path.join(args.shared, "corpus", "dev")

    score = os.path.join(args.shared, "tools", "vector-score.py")
    extra = ["--dpi", str(args.dpi)] if args.dpi is not None else []
    pdf_dir = os.path.join(args.out, "pdf")
    command = [args.metafilter, "convert", "{in}", "{out}"] + extra
    print(subprocess.run([sys.executable, score, corpus, pdf_dir, "--jobs", str(args.jobs), "--format", "pdf",
                          "--"] + command, capture_output=True, text=True).stdout.strip())
    names = sorted(f[:-4] for f in os.listdir(os.path.join(pdf_dir, "vec")) if f.endswith(".pdf"))
    kinds, strings = {}, {}
    for name in names:
        source, base = name.split("__", 1)
        kinds[name], strings[name] = describe(os.path.join(corpus, "files", source, base))

    for dpi in (24, 96, 300):
        scores = compare(args.shared, os.path.join(pdf_dir, f"r{dpi}"), os.path.join(corpus, f"ref{dpi}"),
                         os.path.join(args.out, f"pdf{dpi}.tsv"), args.jobs)
        per_kind(f"PDF {dpi} dpi, no antialiasing, mean ink", scores, kinds)

    if args.aa:
        for dpi in (24, 96, 300):
            sizes = {}
            with open(os.path.join(corpus, f"ref{dpi}", "index.tsv")) as f:
                for r in csv.DictReader(f, delimiter="\t"):
                    if r["status"] == "ok":
                        sizes[r["file"]] = (r["w"], r["h"])
            out = os.path.join(args.out, "pdf-aa", f"r{dpi}")
            os.makedirs(out, exist_ok=True)

            def raster(name):
                if name not in sizes:
                    return
                w, h = sizes[name]
                subprocess.run(["pdftoppm", "-singlefile", "-png", "-scale-to-x", w, "-scale-to-y", h,
                                os.path.join(pdf_dir, "vec", name + ".pdf"), os.path.join(out, name)],
                               capture_output=True, timeout=120)

            with concurrent.futures.ThreadPoolExecutor(args.jobs) as ex:
                list(ex.map(raster, names))
            scores = compare(args.shared, out, os.path.join(corpus, f"ref{dpi}"), os.path.join(args.out, f"pdf-aa{dpi}.tsv"),
                             args.jobs)
            per_kind(f"PDF {dpi} dpi, antialiased, mean ink", scores, kinds)

    if args.svg:
        svg_dir = os.path.join(args.out, "svg")
        print(subprocess.run([sys.executable, score, corpus, svg_dir, "--jobs", str(args.jobs), "--format",
                              "svg", "--dpi", "96", "--"] + command, capture_output=True, text=True).stdout.strip())
        scores = compare(args.shared, os.path.join(svg_dir, "r96"), os.path.join(corpus, "ref96"),
                         os.path.join(args.out, "svg96.tsv"), args.jobs)
        per_kind("SVG 96 dpi (rsvg-convert), mean ink", scores, kinds)

    ratios = []
    for name in names:
        source, base = name.split("__", 1)
        size_in = os.path.getsize(os.path.join(corpus, "files", source, base))
        if size_in:
            ratios.append(os.path.getsize(os.path.join(pdf_dir, "vec", name + ".pdf")) / size_in)
    if ratios:
        print(f"PDF size / input size: median {statistics.median(ratios):.2f}, mean {statistics.mean(ratios):.2f} "
              f"over {len(ratios)} files")

    if args.text:
        def text_of(name):
            p = subprocess.run(["pdftotext", os.path.join(pdf_dir, "vec", name + ".pdf"), "-"], capture_output=True,
                               text=True, errors="replace", timeout=60)
            return recovered(strings[name], p.stdout)

        with concurrent.futures.ThreadPoolExecutor(args.jobs) as ex:
            counts = dict(zip(names, ex.map(text_of, names)))
        with_text = [n for n in names if counts[n][0] > 0]
        total = sum(counts[n][0] for n in with_text)
        got = sum(counts[n][1] for n in with_text)
        shares = [counts[n][1] / counts[n][0] for n in with_text]
        if with_text:
            print(f"pdftotext: {got} of {total} characters of the text records recovered ({100 * got / total:.2f}%), "
                  f"per-file mean {100 * statistics.mean(shares):.2f}%, over {len(with_text)} files with text")

    if args.cost:
        picked = names[:: max(1, len(names) // args.cost)][: args.cost]
        png_t, pdf_t = [], []
        tmp = os.path.join(args.out, "cost")
        os.makedirs(tmp, exist_ok=True)
        for i, name in enumerate(picked):
            source, base = name.split("__", 1)
            path = os.path.join(corpus, "files", source, base)
            times = {"png": [], "pdf": []}
            order = ["png", "pdf"] if i % 2 == 0 else ["pdf", "png"]
            for _ in range(3):
                for fmt in order:
                    start = time.monotonic()
                    subprocess.run([args.metafilter, "convert", path, os.path.join(tmp, "x." + fmt)] + extra,
                                   capture_output=True)
                    times[fmt].append(time.monotonic() - start)
            png_t.append(statistics.median(times["png"]))
            pdf_t.append(statistics.median(times["pdf"]))
        ratio = [b / a for a, b in zip(png_t, pdf_t) if a > 0]
        print(f"cost over {len(picked)} files (median of 3 whole processes each): PNG median "
              f"{1000 * statistics.median(png_t):.1f} ms, PDF median {1000 * statistics.median(pdf_t):.1f} ms, "
              f"per-file PDF/PNG median {statistics.median(ratio):.2f}")


main()
