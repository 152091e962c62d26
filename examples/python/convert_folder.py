#!/usr/bin/env python3
"""Converts every WMF and EMF under a folder to PNG (PPM without Pillow) with a process
pool, or with dask.bag when asked and installed. metafilter's functions take and give
plain values, so any engine that pickles its work can run them the same way.

    python3 convert_folder.py IN_DIR OUT_DIR [--jobs N] [--dpi D] [--engine pool|dask]
"""

import argparse
import os
import sys
import time

import metafilter

try:
    from PIL import Image  # noqa: F401
    EXTENSION = ".png"
except ImportError:
    EXTENSION = ".ppm"


def metafiles(folder):
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.lower().endswith((".wmf", ".emf")):
                yield os.path.join(root, name)


def write_ppm(picture, path):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % picture.size)
        f.write(picture.pixels)


def convert_one(job):
    """(input, output, dpi) -> (input, error message or None, pixels written)."""
    source, target, dpi = job
    try:
        picture = metafilter.render(source, dpi=dpi)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if EXTENSION == ".png":
            picture.image.save(target, compress_level=3)  # as the command: speed over size
        else:
            write_ppm(picture, target)
        return source, None, picture.width * picture.height
    except (metafilter.MetafilterError, OSError) as error:
        return source, str(error), 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("--engine", choices=("pool", "dask"), default="pool")
    args = parser.parse_args()

    jobs = [(path, os.path.join(args.output, os.path.relpath(path, args.input)) + EXTENSION, args.dpi)
            for path in metafiles(args.input)]
    start = time.monotonic()
    if args.engine == "dask":
        import dask
        import dask.bag
        with dask.config.set(scheduler="processes", num_workers=args.jobs):
            results = dask.bag.from_sequence(jobs, npartitions=max(1, args.jobs * 4)).map(convert_one).compute()
    else:
        import multiprocessing
        with multiprocessing.Pool(args.jobs) as pool:
            results = pool.map(convert_one, jobs, chunksize=4)
    seconds = time.monotonic() - start

    failed = [(source, error) for source, error, _ in results if error is not None]
    for source, error in failed:
        print(f"{source}: {error}", file=sys.stderr)
    pixels = sum(p for _, _, p in results)
    rate = len(jobs) / seconds if seconds > 0 else 0.0
    print(f"{len(jobs)} files, {len(failed)} failed, {seconds:.2f} s with {args.jobs} workers ({args.engine}): "
          f"{rate:.1f} files/s, {rate / args.jobs:.1f} files/s per worker, {pixels / 1e6:.1f} Mpixels")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
