"""The folder example's dask engine on a dask.distributed LocalCluster of several worker
processes: every file converted to the picture the package renders, the work done by the
cluster's workers, whether the cluster is the active client or named by its address. The
throughput is printed beside the process pool's on the same files."""

import logging
import os
import shutil
import socket
import sys
import tempfile
import unittest

import host_support as hs

hs.skip_unless_importable("dask.bag", "distributed", "PIL")

EXAMPLE_FOLDER = os.path.join(hs.EXAMPLES, "python")
# The workers are processes of their own: they import the example by the same path.
os.environ["PYTHONPATH"] = os.pathsep.join(p for p in (EXAMPLE_FOLDER, os.environ.get("PYTHONPATH")) if p)
sys.path.insert(0, EXAMPLE_FOLDER)

import convert_folder  # noqa: E402
import metafilter  # noqa: E402
from distributed import Client, LocalCluster  # noqa: E402
from PIL import Image  # noqa: E402

WORKERS = 3
COPIES = 8  # of each sample, so that every worker gets several


def where_am_i():
    return f"{socket.gethostname()}:{os.getpid()}"


class DaskEngineTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="metafilter-dask-")
        cls.inputs = os.path.join(cls.folder, "in")
        for copy in range(COPIES):
            os.makedirs(os.path.join(cls.inputs, str(copy)))
            for path in hs.SAMPLES:
                shutil.copy(path, os.path.join(cls.inputs, str(copy)))
        cls.cluster = LocalCluster(n_workers=WORKERS, threads_per_worker=1, processes=True, host="127.0.0.1",
                                   dashboard_address=None, silence_logs=logging.ERROR)
        with Client(cls.cluster) as client:
            cls.cluster_processes = set(client.run(where_am_i).values())

    @classmethod
    def tearDownClass(cls):
        cls.cluster.close()
        shutil.rmtree(cls.folder)

    def check_results(self, jobs, results):
        self.assertEqual([error for _, error, _, _ in results], [None] * len(jobs))
        self.assertEqual(sorted(source for source, _, _, _ in results), sorted(source for source, _, _ in jobs))
        for source, target, dpi in jobs[::len(hs.SAMPLES) + 1]:  # a few of every kind
            with Image.open(target) as written:
                self.assertEqual(written.tobytes(), metafilter.render(source, dpi=dpi).pixels, target)

    def test_runs_on_the_cluster_as_the_active_client_and_by_address(self):
        for how in ("active client", "scheduler address"):
            with self.subTest(how=how):
                jobs = convert_folder.folder_jobs(self.inputs, os.path.join(self.folder, how), 96)
                if how == "active client":
                    with Client(self.cluster):
                        results, seconds = convert_folder.convert(jobs, "dask", WORKERS)
                else:
                    results, seconds = convert_folder.convert(jobs, "dask", WORKERS,
                                                              scheduler=self.cluster.scheduler_address)
                self.check_results(jobs, results)
                ran_on = {where for _, _, _, where in results}
                self.assertLessEqual(ran_on, self.cluster_processes)  # none here, in this process
                self.assertGreater(len(ran_on), 1)
                print(convert_folder.summary(results, seconds, WORKERS, f"dask, LocalCluster as {how}"))
        jobs = convert_folder.folder_jobs(self.inputs, os.path.join(self.folder, "pool"), 96)
        results, seconds = convert_folder.convert(jobs, "pool", WORKERS)
        self.check_results(jobs, results)
        print(convert_folder.summary(results, seconds, WORKERS, "pool, for comparison"))


if __name__ == "__main__":
    unittest.main()
