"""pip installs hosts/python into a virtual environment against an installed prefix, and
the package then finds that prefix's module from any folder: recorded at build time from
pkg-config, or found by its SONAME through the dynamic linker's path."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import host_support as hs

PREFIX = os.environ["METAFILTER_EXPECT_MODULE_UNDER"]
PACKAGE_SOURCE = os.environ["METAFILTER_PYTHON_SOURCE"]
LIBDIR = os.environ["METAFILTER_LIBDIR"]

PROBE = """
import json, sys, metafilter
from metafilter import _native
picture = metafilter.render(sys.argv[1])
print(json.dumps({"version": metafilter.__version__, "file": metafilter.__file__,
                  "module": _native.native().module_path, "size": picture.size,
                  "pixels": picture.pixels.hex()}))
"""


def clean_environment(**extra):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("METAFILTER_MODULE", "PYTHONPATH", "PKG_CONFIG_PATH", "LD_LIBRARY_PATH")}
    environment.update(extra)
    return environment


class PipInstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="metafilter-pip-")
        cls.source = os.path.join(cls.folder, "source")
        shutil.copytree(PACKAGE_SOURCE, cls.source, symlinks=False)  # the licence's link becomes its text

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder)

    def install(self, name, **build_environment):
        venv = os.path.join(self.folder, name)
        made = subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", venv],
                              capture_output=True, text=True)
        if made.returncode != 0:
            self.skipTest(f"no venv: {made.stderr.strip()}")
        python = os.path.join(venv, "bin", "python")
        build = subprocess.run([python, "-m", "pip", "install", "--no-index", "--no-build-isolation", "--quiet",
                                self.source], capture_output=True, text=True, cwd=self.folder,
                               env=clean_environment(**build_environment))
        self.assertEqual(build.returncode, 0, build.stdout + build.stderr)
        return venv, python

    def probe(self, python, **run_environment):
        run = subprocess.run([python, "-c", PROBE, hs.SAMPLES[0]], capture_output=True, text=True, cwd=self.folder,
                             env=clean_environment(**run_environment))
        self.assertEqual(run.returncode, 0, run.stderr)
        return json.loads(run.stdout)

    def test_the_installed_package_uses_the_prefix_module(self):
        width, height, pixels = hs.command_render(hs.SAMPLES[0])
        cases = [  # (how the module is found, build environment, run environment)
            ("pkg-config at build time", {"PKG_CONFIG_PATH": os.path.join(PREFIX, LIBDIR, "pkgconfig")}, {}),
            # pkg-config sees no metafilter at all, not even a system one
            ("SONAME at run time", {"PKG_CONFIG_LIBDIR": self.folder},
             {"LD_LIBRARY_PATH": os.path.join(PREFIX, LIBDIR)}),
        ]
        for index, (how, build_environment, run_environment) in enumerate(cases):
            with self.subTest(how=how):
                venv, python = self.install(f"env{index}", **build_environment)
                found = self.probe(python, **run_environment)
                self.assertTrue(os.path.realpath(found["file"]).startswith(os.path.realpath(venv) + os.sep))
                self.assertTrue(os.path.realpath(found["module"]).startswith(os.path.realpath(PREFIX) + os.sep),
                                found["module"])
                self.assertEqual((tuple(found["size"]), bytes.fromhex(found["pixels"])), ((width, height), pixels))
        shown = subprocess.run([python, "-m", "pip", "show", "metafilter"], capture_output=True, text=True).stdout
        self.assertIn(f"Version: {found['version']}", shown)
        self.assertIn("License: MIT", shown)


if __name__ == "__main__":
    unittest.main()
