#!/usr/bin/env python3
"""Times our GDI engine against real GDI, in one run.

    bench/vs_gdi.py [INPUT...] [--linux build/release] [--windows build/win32]
                    [--before "PLAYER [ARGS]"] [--plays 5] [--dpi 96] [--worst 10] [--tsv FILE]

INPUT is a metafile or a folder of them (searched recursively); the default is the
corpus's files folder (../shared/corpus/dev/files). Two players stay up for the whole run:
metafilter_play of the Linux build (our engine) and metafilter_play.exe of the Windows
build under Wine (real GDI). For every file they take turns, one play at a time, so a
busy machine slows both alike. `--before "PLAYER [ARGS]"` adds a third player: another
build's metafilter_play (an older build, to see what a change did), played in the same turns.
It must be the player built in that other tree: ours given only the old module with
--module would still draw through our engine, which it has already loaded.

A play is what a host sees: fltInfo, fltLoad and the rows, the same host code on both
sides. Under Wine that load costs far more than the drawing around it: the picture's
storage is a file-mapping section with a DIB section made on it, filled and read back
through Wine's emulation (about 2 ms for an empty 665 x 665 picture, against 0.12 ms for
ours), which a host of ours never pays. So each file's picture size is also loaded empty on
both sides (a placeable WMF with no record) right after the file's own plays, taking turns
in the same way, so that both loads see the machine as it was; "gdi-host" is GDI's play
with its own empty load of that size taken out and ours put in: real GDI's drawing as a
host of our load would see it. The ratios, the count of slower files and the worst files
compare ours with gdi-host; "raw" is the ratio of medians against GDI's whole load.

Prints per kind of file (all, EMF, WMF, text-heavy, bitmap-heavy) the median, mean and
95th percentile of the warm plays, the ratio ours / GDI, the spread of the per-file ratios,
the first (cold) play of text-heavy files, and the worst files with their record counts
and picture sizes. It is a benchmark: it reports, it never fails because a machine is slow.

`--agree` checks the player against a second, independent measurement of the same loads:
metafilter_load_timing, a host written apart in C (bench/play/load_timing.c) that links
the module and the kernel and copies each row into its own picture; the two take turns on
every file, and it prints per kind the median of each one's warm loads and their ratio.

`--convert` times whole `metafilter convert FILE OUT.png` processes instead (ours, and with
`--before-command BIN` another build's command, taking turns), `--runs 3` of each per file,
and reports the median, mean and p95 of the per-file medians and the peak memory on the
largest pictures against their raster.
"""
import argparse
import os
import shlex
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

EMR_TEXT = {83, 84, 96, 97}  # EXTTEXTOUTA/W, POLYTEXTOUTA/W
EMR_BITMAP = {76, 77, 78, 79, 80, 81, 114, 116, 118}  # BITBLT .. STRETCHDIBITS, ALPHA/TRANSPARENTBLT
META_TEXT = {0x0521, 0x0A32}
META_BITMAP = {0x0922, 0x0B23, 0x0940, 0x0B41, 0x0D33, 0x0F43}


def census(path):
    """(records, text records, bitmap records, format) read from the file's own records."""
    try:
        data = open(path, "rb").read()
    except OSError:
        return 0, 0, 0, "?"
    records = text = bitmap = 0
    if len(data) >= 8 and struct.unpack_from("<I", data, 0)[0] == 1 and data[40:44] == b" EMF":
        pos = 0
        while pos + 8 <= len(data):
            kind, size = struct.unpack_from("<II", data, pos)
            records += 1
            text += kind in EMR_TEXT
            bitmap += kind in EMR_BITMAP
            if size < 8 or kind == 14:
                break
            pos += size
        return records, text, bitmap, "emf"
    pos = 22 if data[:4] == b"\xd7\xcd\xc6\x9a" else 0
    if pos + 18 > len(data):
        return 0, 0, 0, "?"
    pos += struct.unpack_from("<H", data, pos + 2)[0] * 2
    while pos + 6 <= len(data):
        size, func = struct.unpack_from("<IH", data, pos)
        records += 1
        text += func in META_TEXT
        bitmap += func in META_BITMAP
        if size < 3 or func == 0:
            break
        pos += size * 2
    return records, text, bitmap, "wmf"


def kinds_of(fmt, records, text, bitmap):
    kinds = ["all", fmt]
    if text >= 10 and text * 4 >= records:
        kinds.append("text-heavy")
    if bitmap >= 1 and bitmap * 20 >= records:
        kinds.append("bitmap-heavy")
    return kinds


class Player:
    def __init__(self, name, command):
        self.name = name
        self.proc = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def play(self, path, plays=1):
        """(width, height, [ms...]) or None when the player refused the file or died."""
        try:
            self.proc.stdin.write(f"{plays}\t{path}\n")
            self.proc.stdin.flush()
            answer = self.proc.stdout.readline().split()
        except (BrokenPipeError, OSError):
            return None
        if len(answer) < 4 or answer[0] != "ok":
            return None
        return int(answer[1]), int(answer[2]), [float(t) for t in answer[3:]]

    def close(self):
        try:
            self.proc.stdin.close()
            self.proc.wait(timeout=30)
        except (OSError, subprocess.TimeoutExpired):
            self.proc.kill()


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def find_inputs(inputs):
    files = []
    for item in inputs:
        if os.path.isdir(item):
            for base, _, names in os.walk(item):
                files += [os.path.join(base, n) for n in names]
        elif os.path.isfile(item):
            files.append(item)
    return sorted(files)


def p95(values):
    s = sorted(values)
    return s[min(len(s) - 1, int(0.95 * (len(s) - 1) + 0.5))]


def quantile(values, q):
    s = sorted(values)
    return s[min(len(s) - 1, int(q * (len(s) - 1) + 0.5))]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("inputs", nargs="*")
    ap.add_argument("--linux", default=os.path.join(ROOT, "build", "release"))
    ap.add_argument("--windows", default=os.path.join(ROOT, "build", "win32"))
    ap.add_argument("--before", help="another build's own player, e.g. 'OLD/build/metafilter_play'")
    ap.add_argument("--plays", type=int, default=5, help="plays per file and player (the first is cold)")
    ap.add_argument("--dpi", type=int, default=96)
    ap.add_argument("--worst", type=int, default=10)
    ap.add_argument("--tsv", help="write the per-file figures here")
    ap.add_argument("--convert", action="store_true", help="time whole conversions instead of plays")
    ap.add_argument("--agree", action="store_true", help="the player against the independent C host")
    ap.add_argument("--before-command", help="with --convert: another build's metafilter command")
    ap.add_argument("--largest", type=int, default=5, help="with --convert: pictures to report peak memory for")
    ap.add_argument("--runs", type=int, default=3, help="with --convert: processes per file and command")
    args = ap.parse_args()
    inputs = args.inputs or [os.path.join(ROOT, "..", "shared", "corpus", "dev", "files")]
    files = find_inputs(inputs)
    if not files:
        print("vs_gdi: no input files", file=sys.stderr)
        return 2
    if args.convert:
        return time_conversions(args, files)
    if args.agree:
        return compare_hosts(args, files)
    plays = max(2, args.plays)

    linux_player = os.path.join(args.linux, "metafilter_play")
    windows_player = os.path.join(args.windows, "metafilter_play.exe")
    for p in (linux_player, windows_player):
        if not os.path.exists(p):
            print(f"vs_gdi: {p} is missing (build the target metafilter_play)", file=sys.stderr)
            return 2
    dpi = ["--dpi", str(args.dpi)]
    players = {"ours": Player("ours", [linux_player] + dpi)}
    players["gdi"] = Player("gdi", ["sh", os.path.join(ROOT, "windows", "wine-run.sh"), windows_player] + dpi)
    if args.before:
        players["before"] = Player("before", shlex.split(args.before) + dpi)

    rows = []  # per file: name, kinds, records, size, {player: [ms...]}, empty loads
    empties = tempfile.mkdtemp(prefix="vs_gdi_empty_")
    for n, path in enumerate(files, 1):
        records, text, bitmap, fmt = census(path)
        times = {name: [] for name in players}
        size = None
        ok = True
        for _ in range(plays):
            for name, player in players.items():
                got = player.play(windows_path(path) if name == "gdi" else path)
                if got is None:
                    ok = False
                    break
                size = (got[0], got[1])
                times[name] += got[2]
            if not ok:
                break
        if n % 50 == 0:
            print(f"vs_gdi: {n} of {len(files)} files", file=sys.stderr)
        if not ok:
            # A refusal can leave a player dead; start it again for the next file.
            for name, player in list(players.items()):
                if player.proc.poll() is not None:
                    players[name] = Player(name, player.proc.args)
            continue
        rows.append({"file": os.path.relpath(path, inputs[0]) if os.path.isdir(inputs[0]) else path,
                     "kinds": kinds_of(fmt, records, text, bitmap), "records": records, "size": size,
                     "times": times, "empty": empty_load(players, size, plays, args.dpi, empties)})
    shutil.rmtree(empties, ignore_errors=True)
    for player in players.values():
        player.close()
    for r in rows:
        base = r["empty"]
        shift = base["ours"] - base["gdi"] if base else 0.0
        r["times"]["gdi-host"] = [max(t + shift, 1e-3) for t in r["times"]["gdi"]]

    names = list(players) + ["gdi-host"]
    warm = lambda r, name: statistics.median(r["times"][name][1:])
    print(f"files played by every player: {len(rows)} of {len(files)}; {plays} plays each "
          f"(first cold, then warm); {args.dpi} dpi; {os.cpu_count()} cores")
    header = f"{'kind':13s} {'files':>5s}"
    for name in names:
        header += f" | {name + ' median':>12s} {'mean':>7s} {'p95':>7s}"
    header += " | ours/gdi-host median-of-ratios ratio-of-medians raw"
    print(header)
    for kind in ["all", "emf", "wmf", "text-heavy", "bitmap-heavy"]:
        sel = [r for r in rows if kind in r["kinds"]]
        if not sel:
            continue
        line = f"{kind:13s} {len(sel):5d}"
        medians = {}
        for name in names:
            w = [warm(r, name) for r in sel]
            medians[name] = statistics.median(w)
            line += f" | {medians[name]:12.3f} {statistics.mean(w):7.3f} {p95(w):7.3f}"
        ratios = [warm(r, "ours") / max(warm(r, "gdi-host"), 1e-6) for r in sel]
        line += (f" | {statistics.median(ratios):.3f} {medians['ours'] / max(medians['gdi-host'], 1e-6):.3f}"
                 f" {medians['ours'] / max(medians['gdi'], 1e-6):.3f}")
        print(line)

    ratios = [warm(r, "ours") / max(warm(r, "gdi-host"), 1e-6) for r in rows]
    print("per-file ratio ours/gdi-host (warm medians): " +
          " ".join(f"{q}:{quantile(ratios, p):.3f}" for q, p in
                   [("min", 0), ("p10", .1), ("p25", .25), ("median", .5), ("p75", .75), ("p90", .9),
                    ("max", 1)]))
    counted = [r for r in rows if warm(r, "gdi-host") >= 0.5]
    slower = [r for r in counted if warm(r, "ours") > warm(r, "gdi-host")]
    print(f"slower than GDI (files where gdi-host takes >= 0.5 ms): {len(slower)} of {len(counted)}")
    raw_counted = [r for r in rows if warm(r, "gdi") >= 0.5]
    print(f"slower than GDI's whole load under Wine (raw, >= 0.5 ms): "
          f"{sum(warm(r, 'ours') > warm(r, 'gdi') for r in raw_counted)} of {len(raw_counted)}")
    text = [r for r in rows if "text-heavy" in r["kinds"]]
    if text:
        first = lambda name: statistics.median(r["times"][name][0] for r in text)
        print(f"text-heavy first play: ours {first('ours'):.3f} ms, gdi {first('gdi'):.3f} ms, "
              f"ratio {first('ours') / max(first('gdi'), 1e-6):.3f}")
    if "before" in players:
        speedup = [warm(r, "before") / max(warm(r, "ours"), 1e-6) for r in rows]
        print("per-file speed-up before/ours: " +
              " ".join(f"{q}:{quantile(speedup, p):.2f}" for q, p in
                       [("min", 0), ("p10", .1), ("median", .5), ("p90", .9), ("max", 1)]))

    print(f"\nworst {args.worst} files by ratio ours/gdi-host (gdi-host >= 0.5 ms):")
    cols = "".join(f" {n + ' ms':>10s}" for n in names)
    print(f"{'ratio':>6s}{cols} {'records':>8s} {'picture':>11s}  file")
    for r in sorted(counted, key=lambda r: warm(r, "ours") / warm(r, "gdi-host"), reverse=True)[:args.worst]:
        cols = "".join(f" {warm(r, n):10.3f}" for n in names)
        print(f"{warm(r, 'ours') / warm(r, 'gdi-host'):6.2f}{cols} {r['records']:8d} "
              f"{r['size'][0]:>5d}x{r['size'][1]:<5d}  {r['file']}")

    if args.tsv:
        with open(args.tsv, "w") as out:
            out.write("file\tkinds\trecords\twidth\theight\t" +
                      "\t".join(f"{n}_first\t{n}_warm" for n in names) + "\n")
            for r in rows:
                out.write(f"{r['file']}\t{','.join(r['kinds'][1:])}\t{r['records']}\t{r['size'][0]}\t"
                          f"{r['size'][1]}\t" +
                          "\t".join(f"{r['times'][n][0]:.4f}\t{warm(r, n):.4f}" for n in names) + "\n")
    return 0


def empty_wmf(path, width, height, dpi):
    """A placeable WMF of no record that loads as width x height at `dpi`."""
    head = struct.pack("<IHhhhhHI", 0x9AC6CDD7, 0, 0, 0, width, height, dpi, 0)
    checksum = 0
    for word in struct.unpack("<10H", head):
        checksum ^= word
    records = struct.pack("<IH", 3, 0)  # META_EOF
    meta = struct.pack("<HHHIHIH", 1, 9, 0x300, (18 + len(records)) // 2, 0, 3, 0)
    with open(path, "wb") as out:
        out.write(head + struct.pack("<H", checksum) + meta + records)


def empty_load(players, size, plays, dpi, folder):
    """{player: warm median ms} of loading an empty picture of `size` (ours and gdi taking
    turns), or None when it cannot be had."""
    width, height = size or (0, 0)
    if not (0 < width <= 32767 and 0 < height <= 32767):
        return None
    path = os.path.join(folder, f"{width}x{height}.wmf")
    if not os.path.exists(path):
        empty_wmf(path, width, height, dpi)
    times = {name: [] for name in ("ours", "gdi")}
    for _ in range(plays):
        for name in times:
            got = players[name].play(windows_path(path) if name == "gdi" else path)
            if got is not None:
                times[name] += got[2]
    if not all(len(t) >= 2 for t in times.values()):
        return None
    return {name: statistics.median(t[1:]) for name, t in times.items()}


def compare_hosts(args, files):
    player = Player("ours", [os.path.join(args.linux, "metafilter_play"), "--dpi", "96"])
    timing = Player("C host", [os.path.join(args.linux, "metafilter_load_timing")])
    plays = max(2, args.plays)
    rows = []
    for n, path in enumerate(files, 1):
        records, text, bitmap, fmt = census(path)
        # Both stay up, as a host process does; they take turns, twice, and each side's
        # median is over its plays but the first of each turn.
        ours, other = [], []
        for half in range(2):
            got, ms = player.play(path, plays), timing.play(path, plays)
            if got is None or ms is None:
                ours = None
                break
            ours += got[2][1:]
            other += ms[2][1:]
        if n % 100 == 0:
            print(f"vs_gdi: {n} of {len(files)} files", file=sys.stderr)
        if ours:
            rows.append((kinds_of(fmt, records, text, bitmap), statistics.median(ours), statistics.median(other)))
    player.close()
    timing.close()
    print(f"metafilter_play against the independent C host, warm loads at 96 dpi, "
          f"{len(rows)} of {len(files)} files, {os.cpu_count()} cores")
    print(f"{'kind':13s} {'files':>5s} | {'player median':>13s} {'C host median':>13s} | player/C host")
    for kind in ["all", "emf", "wmf", "text-heavy", "bitmap-heavy"]:
        sel = [r for r in rows if kind in r[0]]
        if not sel:
            continue
        a, b = statistics.median(r[1] for r in sel), statistics.median(r[2] for r in sel)
        print(f"{kind:13s} {len(sel):5d} | {a:13.3f} {b:13.3f} | {a / max(b, 1e-6):.3f}")
    return 0


def run_measured(command):
    """(milliseconds, peak resident kilobytes, exit code) of one process."""
    start = time.perf_counter()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return (time.perf_counter() - start) * 1000, usage.ru_maxrss, proc.returncode


def time_conversions(args, files):
    commands = {"ours": os.path.join(args.linux, "metafilter")}
    if args.before_command:
        commands["before"] = args.before_command
    out_dir = tempfile.mkdtemp(prefix="vs_gdi_convert_")
    runs = max(1, args.runs)
    results = {name: [] for name in commands}  # per command: (path, median ms, peak KB)
    sizes = {}
    try:
        for n, path in enumerate(files, 1):
            times = {name: [] for name in commands}
            peaks = {name: 0 for name in commands}
            for r in range(runs):
                # The commands take turns going first: the first process of a file was measured
                # ~3 ms slower on average, which one fixed order charges to one command alone.
                turn = list(commands.items())
                if (n + r) % 2 == 0:
                    turn.reverse()
                for name, binary in turn:
                    out = os.path.join(out_dir, name + ".png")
                    ms, peak, code = run_measured([binary, "convert", path, out, "--dpi", str(args.dpi)])
                    if code == 0:
                        times[name].append(ms)
                        peaks[name] = max(peaks[name], peak)
                        if name == "ours" and path not in sizes:
                            with open(out, "rb") as f:
                                head = f.read(24)
                            sizes[path] = struct.unpack(">II", head[16:24]) if head[:4] == b"\x89PNG" else (0, 0)
                    if os.path.exists(out):
                        os.remove(out)
            for name in commands:
                if len(times[name]) == runs:
                    results[name].append((path, statistics.median(times[name]), peaks[name]))
            if n % 100 == 0:
                print(f"vs_gdi: {n} of {len(files)} files", file=sys.stderr)
    finally:
        shutil.rmtree(out_dir, ignore_errors=True)
    print(f"whole `metafilter convert FILE OUT.png` processes, {args.dpi} dpi, {os.cpu_count()} cores; "
          f"{runs} run{'s' if runs > 1 else ''} per file and command, figures of the per-file medians")
    for name, rows in results.items():
        ms = [r[1] for r in rows]
        print(f"{name:7s} {len(rows):4d} files: median {statistics.median(ms):7.2f} ms, "
              f"mean {statistics.mean(ms):7.2f} ms, p95 {p95(ms):8.2f} ms")
    largest = sorted(sizes, key=lambda p: sizes[p][0] * sizes[p][1], reverse=True)[:args.largest]
    print(f"peak memory on the {len(largest)} largest pictures (raster = width x height x 3):")
    for path in largest:
        w, h = sizes[path]
        raster_mb = w * h * 3 / 2**20
        cols = ""
        for name, rows in results.items():
            peak = next((r[2] for r in rows if r[0] == path), 0) / 1024
            cols += f" {name} {peak:7.1f} MB ({peak / raster_mb:4.2f} x raster)"
        print(f"  {w:>5d}x{h:<5d} raster {raster_mb:6.1f} MB:{cols}  {os.path.basename(path)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
