"""The package's build step beyond pyproject.toml: a _location.py naming the filter module
of the installed prefix the package is built against, found through pkg-config (as
PKG_CONFIG_PATH says) or under METAFILTER_PREFIX, so that the package finds the module
from any environment. Built without either, it finds the module by its SONAME at run time
(METAFILTER_MODULE overrides both)."""

import glob
import os
import re
import subprocess

from setuptools import setup
from setuptools.command.build_py import build_py

HERE = os.path.dirname(os.path.abspath(__file__))


def module_soname():
    with open(os.path.join(HERE, "metafilter", "_version.py"), encoding="utf-8") as f:
        major, minor = re.search(r'__version__ = "(\d+)\.(\d+)', f.read()).groups()
    return f"libmetafilter.so.{major}.{minor}" if major == "0" else f"libmetafilter.so.{major}"


def library_folders():
    prefix = os.environ.get("METAFILTER_PREFIX")
    if prefix:
        return [os.path.join(prefix, "lib")] + sorted(glob.glob(os.path.join(prefix, "lib", "*-linux-*")))
    try:
        found = subprocess.run(["pkg-config", "--variable=libdir", "metafilter"], capture_output=True, text=True,
                               check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return []
    return [found] if found else []


def installed_module():
    soname = module_soname()
    for folder in library_folders():
        path = os.path.join(folder, soname)
        if os.path.exists(path):
            return os.path.abspath(path)
    return None


class BuildWithLocation(build_py):
    def run(self):
        super().run()
        module = installed_module()
        if module is None:
            if os.environ.get("METAFILTER_PREFIX"):
                raise SystemExit(f"no {module_soname()} under METAFILTER_PREFIX={os.environ['METAFILTER_PREFIX']}")
            return
        target = os.path.join(self.build_lib, "metafilter", "_location.py")
        with open(target, "w", encoding="utf-8") as f:
            f.write("# Written by the build: the filter module of the prefix the package was built against.\n")
            f.write(f"MODULE_PATH = {module!r}\n")


setup(cmdclass={"build_py": BuildWithLocation})
