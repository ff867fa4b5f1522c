# SPDX-License-Identifier: MIT
"""The wheel of orbexa, made of what the CMake build lays out.

The native module, the engine library, its modules and the atlas are built by CMake; this
script has the build folder (ORBEXA_BUILD_DIR, default build/ of the project) bring them up to
date, installs its "python" component into a staging folder and packs that folder. Inside the
package the libraries lie in orbexa/lib and the atlas in orbexa/share/orbexa, where the engine
looks for them beside itself.
"""
import os
import re
import shutil
import subprocess

from setuptools import setup
from setuptools.dist import Distribution

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
BUILD = os.path.abspath(os.environ.get("ORBEXA_BUILD_DIR", os.path.join(ROOT, "build")))
STAGE = os.path.join(HERE, "_staged")  # relative to this folder, as setuptools wants


def stage() -> str:
    if not os.path.exists(os.path.join(BUILD, "CMakeCache.txt")):
        subprocess.run(["cmake", "-S", ROOT, "-B", BUILD, "-G", "Ninja"], check=True)
    subprocess.run(["cmake", "--build", BUILD, "--target", "orbexa_python_native"], check=True)
    shutil.rmtree(STAGE, ignore_errors=True)
    subprocess.run(["cmake", "--install", BUILD, "--component", "python", "--strip",
                    "--prefix", STAGE],
                   check=True, stdout=subprocess.DEVNULL)
    with open(os.path.join(STAGE, "orbexa", "_version.py")) as f:
        return re.search(r'"([^"]+)"', f.read()).group(1)


class NativeDistribution(Distribution):
    """The package holds compiled code: the wheel is tagged for this interpreter and machine."""

    def has_ext_modules(self):
        return True


setup(
    name="orbexa",
    version=stage(),
    description="Natal charts, places, forecasting and chart tables through the orbexa engine",
    python_requires=">=3.11",
    install_requires=["numpy"],
    packages=["orbexa"],
    package_dir={"orbexa": "_staged/orbexa"},
    package_data={"orbexa": ["*.so", "*.pyi", "py.typed", "lib/*", "share/orbexa/*"]},
    include_package_data=True,
    distclass=NativeDistribution,
    zip_safe=False,
)
