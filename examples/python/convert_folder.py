#!/usr/bin/env python3
"""Converts every WMF and EMF under a folder to PNG with a process
pool, or with dask.bag when asked and installed. metafilter's functions take and give
plain values, so any engine that pickles its work can run them the same way.

    python3 convert_folder.py IN_DIR OUT_DIR [--jobs N] [--dpi D] [--engine pool|dask]
                              [--scheduler ADDRESS]

The dask engine runs on whatever scheduler is active: a dask.distributed cluster at
--scheduler ADDRESS, else the client or scheduler the calling program set up (convert()
from within a `distributed.Client` block runs on its cluster), else dask's local process
scheduler with --jobs workers. IN_DIR and OUT_DIR must then be folders the workers see.
"""

import argparse
import os
import socket
import sys
import time

import metafilter

EXTENSION = ".png"


def metafiles(folder):
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            if name.lower().endswith((".wmf", ".emf")):
                yield os.path.join(root, name)


def convert_one(job):
    """(input, output, dpi) -> (input, error message or None, pixels written, the process
    that did it as "host:pid")."""
    source, target, dpi = job
    where = f"{socket.gethostname()}:{os.getpid()}"
    try:
        picture = metafilter.render(source, dpi=dpi)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        metafilter.save(picture, target)  # the command's own PNG writer: the command's file
        return source, None, picture.width * picture.height, where
    except (metafilter.MetafilterError, OSError) as error:
        return source, str(error), 0, where


def folder_jobs(input_folder, output_folder, dpi):
    return [(path, os.path.join(output_folder, os.path.relpath(path, input_folder)) + EXTENSION, dpi)
            for path in metafiles(input_folder)]


def _distributed_client():
    """The dask.distributed client this program made the default, if any."""
    try:
        from distributed import default_client
    except ImportError:
        return None
    try:
        return default_client()
    except ValueError:
        return None


def run_dask(jobs, workers, scheduler=None):
    """The jobs' results through dask.bag, on the cluster at `scheduler` (an address), or
    on the active distributed client or configured scheduler, or else on `workers` local
    processes."""
    import dask
    import dask.bag
    client = None
    if scheduler:
        from distributed import Client
        client = Client(scheduler, set_as_default=False)
    try:
        active = client or _distributed_client()
        if active is not None:
            slots = max(1, sum(active.nthreads().values()))
            bag = dask.bag.from_sequence(jobs, npartitions=max(1, min(len(jobs), slots * 4)))
            return bag.map(convert_one).compute(scheduler=active)
        bag = dask.bag.from_sequence(jobs, npartitions=max(1, min(len(jobs), workers * 4)))
        if dask.config.get("scheduler", None) is not None:  # one the caller chose
            return bag.map(convert_one).compute()
        return bag.map(convert_one).compute(scheduler="processes", num_workers=workers)
    finally:
        if client is not None:
            client.close()


def convert(jobs, engine="pool", workers=1, scheduler=None):
    """(results, seconds) of converting `jobs` with `engine`."""
    start = time.monotonic()
    if engine == "dask":
        results = run_dask(jobs, workers, scheduler)
    else:
        import multiprocessing
        with multiprocessing.Pool(workers) as pool:
            results = pool.map(convert_one, jobs, chunksize=4)
    return results, time.monotonic() - start


def summary(results, seconds, workers, engine):
    failed = sum(1 for _, error, _, _ in results if error is not None)
    pixels = sum(p for _, _, p, _ in results)
    processes = len({where for _, _, _, where in results})
    rate = len(results) / seconds if seconds > 0 else 0.0
    return (f"{len(results)} files, {failed} failed, {seconds:.2f} s with {workers} workers ({engine}, "
            f"{processes} processes did the work): {rate:.1f} files/s, {rate / workers:.1f} files/s per worker, "
            f"{pixels / 1e6:.1f} Mpixels")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity")
                        else os.cpu_count() or 1)
    parser.add_argument("--dpi", type=int, default=96)
    parser.add_argument("--engine", choices=("pool", "dask"), default="pool")
    parser.add_argument("--scheduler", help="address of a dask.distributed scheduler (with --engine dask)")
    args = parser.parse_args()
    if args.scheduler and args.engine != "dask":
        parser.error("--scheduler needs --engine dask")

    jobs = folder_jobs(args.input, args.output, args.dpi)
    workers = args.jobs
    if args.scheduler:
        from distributed import Client
        with Client(args.scheduler) as client:
            workers = max(1, sum(client.nthreads().values()))
            results, seconds = convert(jobs, "dask", workers)
    else:
        results, seconds = convert(jobs, args.engine, workers)

    for source, error, _, _ in results:
        if error is not None:
            print(f"{source}: {error}", file=sys.stderr)
    print(summary(results, seconds, workers, args.engine))
    return 1 if any(error is not None for _, error, _, _ in results) else 0


if __name__ == "__main__":
    sys.exit(main())
