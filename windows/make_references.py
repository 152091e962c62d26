#!/usr/bin/env python3
"""Draws the reference pictures of the rendering tests with real GDI: every fixture of
make_render_fixtures, loaded by the Windows build of the command under Wine, written as a
PNG into tests/references/ with index.tsv and README.md beside them.

    windows/make_references.py [--fixtures BIN] [--windows BIN]

  --fixtures BIN  the Linux generator (default: build/release/tests/fixtures/make_render_fixtures)
  --windows BIN   the Windows command (default: build/win32/metafilter.exe)

Pictures of fixtures that no longer exist are removed. Run it after adding or changing a
fixture and commit the pictures with the fixture.
"""
import argparse
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import pictures  # noqa: E402

WINE_RUN = os.path.join(HERE, "wine-run.sh")
REFERENCES = os.path.join(ROOT, "tests", "references")

README = """# Reference pictures of the rendering tests

Drawn by real GDI: each fixture of `tests/fixtures/` (made by `make_render_fixtures`) was
loaded by the 32-bit Windows build of the `metafilter` command, the module calling
Windows GDI, at the fixture's requested resolution, and written as an RGB PNG, top row
first. `index.tsv` gives per picture the fixture's resolution, the picture's size and the
hash of the fixture bytes it was drawn from; the rendering test refuses a picture whose
fixture has changed since.

- Wine: {wine}, 32-bit prefix, headless (`windows/wine-run.sh`), with the font
  replacements listed there.
- Made by: `windows/make_references.py` (needs the Linux build for the generator and the
  Windows build for the command).

Do not edit these pictures by hand; make them again.
"""


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--fixtures", default=os.path.join(ROOT, "build", "release", "tests", "fixtures", "make_render_fixtures"))
    ap.add_argument("--windows", default=os.path.join(ROOT, "build", "win32", "metafilter.exe"))
    args = ap.parse_args()
    for binary in (args.fixtures, args.windows):
        if not os.path.isfile(binary):
            sys.exit("make_references: %s not built" % binary)
    if subprocess.run([WINE_RUN, "--setup-if-needed"]).returncode != 0:
        sys.exit("make_references: Wine does not start")
    wine = subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip()
    os.makedirs(REFERENCES, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        subprocess.run([args.fixtures, work], check=True, stdout=subprocess.DEVNULL)
        with open(os.path.join(work, "fixtures.tsv"), encoding="utf-8") as f:
            header = f.readline().rstrip("\n").split("\t")
            fixtures = [dict(zip(header, line.rstrip("\n").split("\t"))) for line in f if line.strip()]
        index = ["name\tdpi\twidth\theight\thash"]
        for fx in fixtures:
            ppm = os.path.join(work, fx["name"] + ".ppm")
            p = subprocess.run([WINE_RUN, args.windows, "convert", os.path.join(work, fx["name"]), ppm,
                                "--dpi", fx["dpi"]], capture_output=True, text=True)
            if p.returncode != 0:
                sys.exit("make_references: %s: %s" % (fx["name"], p.stderr.strip()))
            picture = pictures.read_ppm(ppm)
            pictures.write_png(os.path.join(REFERENCES, fx["name"] + ".png"), picture)
            index.append("%s\t%s\t%d\t%d\t%s" % (fx["name"], fx["dpi"], picture[0], picture[1], fx["hash"]))
            print("%s: %d x %d" % (fx["name"], picture[0], picture[1]))
    wanted = {fx["name"] + ".png" for fx in fixtures}
    for name in os.listdir(REFERENCES):
        if name.endswith(".png") and name not in wanted:
            os.unlink(os.path.join(REFERENCES, name))
            print("removed %s (no such fixture)" % name)
    with open(os.path.join(REFERENCES, "index.tsv"), "w", encoding="utf-8") as f:
        f.write("\n".join(index) + "\n")
    with open(os.path.join(REFERENCES, "README.md"), "w", encoding="utf-8") as f:
        f.write(README.format(wine=wine))
    return 0


if __name__ == "__main__":
    sys.exit(main())
