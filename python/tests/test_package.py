# SPDX-License-Identifier: MIT
"""The package as installed: its own libraries, modules and atlas found beside it, whatever
the interpreter's place; its stub and version in step with the code."""
import ast
import os
import re
import subprocess
import sys

import orbexa
from conftest import BUILD, ROOT


def test_installed_package_finds_its_modules_and_atlas(tmp_path):
    # The layout the wheel is made of, away from the build tree; the zone module (a zone name),
    # the atlas (a place) and the drawing module (a PNG) are all looked for beside the engine.
    subprocess.run(["cmake", "--install", BUILD, "--component", "python", "--prefix",
                    str(tmp_path / "site")], check=True, capture_output=True)
    script = (
        "import orbexa, sys\n"
        "assert orbexa.__file__.startswith(sys.argv[1]), orbexa.__file__\n"
        "c = orbexa.chart(date='1988-07-14', time='06:45', place='Lisbon, PT', zone='Europe/Lisbon')\n"
        "c.write_png(sys.argv[1] + '/w.png', size=300)\n"
        "print(c.person.zone)\n")
    env = {k: v for k, v in os.environ.items() if k not in ("PYTHONPATH", "ORBEXA_ATLAS")}
    env["PYTHONPATH"] = str(tmp_path / "site")
    p = subprocess.run([sys.executable, "-c", script, str(tmp_path / "site")], cwd=tmp_path,
                       env=env, capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
    assert p.stdout.strip() == "01e00"
    assert (tmp_path / "site" / "w.png").read_bytes()[:4] == b"\x89PNG"


def test_stub_names_every_public_name():
    with open(os.path.join(ROOT, "python", "orbexa", "__init__.pyi")) as f:
        tree = ast.parse(f.read())
    stubbed = set()
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            stubbed.add(node.name)
        elif isinstance(node, ast.AnnAssign):
            stubbed.add(node.target.id)
        elif isinstance(node, ast.Assign):
            stubbed.update(t.id for t in node.targets)
    assert set(orbexa.__all__) - stubbed == set()


def test_version_is_the_projects():
    with open(os.path.join(ROOT, "CMakeLists.txt")) as f:
        version = re.search(r"project\(orbexa VERSION ([0-9.]+)", f.read()).group(1)
    assert orbexa.__version__ == version


def test_the_program_run_through_path_finds_its_atlas(tmp_path):
    # The loader names the program by argv[0], a bare name when it was found through PATH:
    # its files are found from the program's real place.
    env = dict(os.environ, PATH=os.path.join(BUILD, "bin") + os.pathsep + os.environ["PATH"])
    env.pop("ORBEXA_ATLAS", None)
    p = subprocess.run(["orbexa", "chart", "--date", "1988-07-14", "--time", "06:45", "--place",
                        "Lisbon, PT", "--zone", "Europe/Lisbon", "--json"], cwd=tmp_path, env=env,
                       capture_output=True, text=True)
    assert p.returncode == 0, p.stderr
