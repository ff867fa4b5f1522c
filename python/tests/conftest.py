# SPDX-License-Identifier: MIT
"""The package from the build tree, and the command line of the same build as the reference."""
import json
import os
import subprocess
import sys

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.path.abspath(os.environ.get("ORBEXA_BUILD_DIR", os.path.join(ROOT, "build")))
sys.path.insert(0, os.path.join(BUILD, "python"))
ORBEXA = os.path.join(BUILD, "bin", "orbexa")


@pytest.fixture(autouse=True, scope="session")
def own_settings(tmp_path_factory):
    # The settings file and the default table of the person running the tests stay out of it:
    # both sides read the same (missing) settings file.
    home = tmp_path_factory.mktemp("home")
    os.environ["XDG_CONFIG_HOME"] = str(home / "config")
    os.environ["XDG_DATA_HOME"] = str(home / "data")
    os.environ.pop("ORBEXA_ATLAS", None)
    yield


def run_cli(*args: str) -> subprocess.CompletedProcess:
    return subprocess.run([ORBEXA, *args], capture_output=True, text=True, env=os.environ)


def cli_json(*args: str):
    """What `orbexa ARGS --json` prints, parsed; fails the test on a non-zero exit."""
    p = run_cli(*args, "--json")
    assert p.returncode == 0, p.stderr
    return json.loads(p.stdout)


def cli_error(*args: str) -> str:
    """The message of a refused command, without the program's prefix."""
    p = run_cli(*args)
    assert p.returncode == 2, (p.returncode, p.stdout, p.stderr)
    line = p.stderr.strip()
    assert line.startswith("orbexa: error: "), line
    return line[len("orbexa: error: "):]
