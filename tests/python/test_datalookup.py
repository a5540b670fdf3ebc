"""Where the module finds its tables and material files without data_dir."""

import json
import os
import shutil
import subprocess
import sys
from pathlib import Path

import pytest

import kestrane
from conftest import DATA_DIR, same_bits


@pytest.fixture
def no_data(tmp_path, monkeypatch):
    """An empty working folder and empty XDG data folders; returns the XDG data home."""
    work = tmp_path / "work"
    work.mkdir()
    monkeypatch.chdir(work)
    monkeypatch.setenv("XDG_DATA_HOME", str(tmp_path / "data-home"))
    monkeypatch.setenv("XDG_DATA_DIRS", str(tmp_path / "data-dirs"))
    return tmp_path / "data-home" / "kestrane"


def test_xdg_data_home_is_searched(no_data):
    no_data.mkdir(parents=True)
    for name in ("MUs05.dat", "Sn.ele"):
        shutil.copy(DATA_DIR / name, no_data)
    s = kestrane.spectrum(filters=[("Sn.ele", 0.1)])
    expected = kestrane.spectrum(data_dir=DATA_DIR, filters=[("Sn.ele", 0.1)])
    assert same_bits(s.fluence, expected.fluence)
    assert kestrane.materials() == ["Sn.ele"]


def test_working_folder_comes_first(no_data):
    no_data.mkdir(parents=True)
    shutil.copy(DATA_DIR / "MUs05.dat", no_data)
    (no_data.parent.parent / "work" / "MUs05.dat").write_text("header only\n")
    with pytest.raises(OSError) as caught:
        kestrane.spectrum()
    assert str(caught.value).startswith(str(no_data.parent.parent / "work" / "MUs05.dat") + ":")


MISSING_RUN = """
import json, kestrane
try:
    kestrane.spectrum(width=0.2)
    message = None
except FileNotFoundError as error:
    message = str(error)
print(json.dumps([message, kestrane.materials()]))
"""


@pytest.fixture
def installed_like(tmp_path):
    """A copy of the build tree's package without its note of the source tree's data folder,
    as an installation has it; returns the folder to put on PYTHONPATH."""
    copy = tmp_path / "package"
    shutil.copytree(Path(kestrane.__file__).parent, copy / "kestrane",
                    ignore=shutil.ignore_patterns("data-folder.txt", "__pycache__"))
    return copy


def test_missing_everywhere_names_every_folder(no_data, installed_like):
    done = subprocess.run([sys.executable, "-c", MISSING_RUN], capture_output=True, text=True,
                          env={**os.environ, "PYTHONPATH": str(installed_like)}, check=False)
    assert done.returncode == 0, done.stderr
    message, materials = json.loads(done.stdout)
    assert message.startswith("MUs02.dat: not found in the working folder")
    assert str(no_data) in message
    assert materials == []


README_RUN = """
import kestrane
s = kestrane.spectrum(kv=80, waveform="3p12", filters=[("Sn.ele", 0.1)])
print(s.quality["hvl1_mm_al"], "mm Al")
print(kestrane.__file__)
"""


def test_readme_example_runs_from_the_build_tree(no_data):
    """PYTHONPATH=build/python in a folder without data: the source tree's data/ is found."""
    done = subprocess.run([sys.executable, "-c", README_RUN], capture_output=True, text=True,
                          check=False)
    assert done.returncode == 0, done.stderr
    hvl1, module = done.stdout.splitlines()
    expected = kestrane.spectrum(kv=80, waveform="3p12", filters=[("Sn.ele", 0.1)],
                                 data_dir=DATA_DIR)
    assert hvl1 == f"{expected.quality['hvl1_mm_al']} mm Al"
    assert Path(module).parent == Path(kestrane.__file__).parent


INSTALLED_RUN = """
import json, kestrane
s = kestrane.spectrum(kv=80.0, filters=[("Sn.ele", 0.1)])
print(json.dumps([kestrane.__file__, s.fluence.tolist(), kestrane.materials()]))
"""


def installed_prefix(tmp_path):
    """The prefix the build is installed into: the test run's own, else one made here."""
    if "KESTRANE_INSTALL_PREFIX" in os.environ:
        return Path(os.environ["KESTRANE_INSTALL_PREFIX"])
    if "KESTRANE_BUILD_DIR" not in os.environ:
        pytest.skip("neither an installation nor a build folder to install from")
    prefix = tmp_path / "prefix"
    subprocess.run([os.environ.get("KESTRANE_CMAKE", "cmake"), "--install",
                    os.environ["KESTRANE_BUILD_DIR"], "--prefix", str(prefix)], check=True,
                   capture_output=True)
    return prefix


def run_installed(dist_packages, tmp_path):
    """Runs INSTALLED_RUN on the package in `dist_packages` from an empty working folder with no
    XDG data; returns the module file, the fluence and the material names it printed."""
    work = tmp_path / "work"
    work.mkdir()
    environment = dict(os.environ, PYTHONPATH=str(dist_packages),
                       XDG_DATA_HOME=str(tmp_path / "none"), XDG_DATA_DIRS=str(tmp_path / "none"))
    done = subprocess.run([sys.executable, "-c", INSTALLED_RUN], cwd=work, env=environment,
                          capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def check_installed_run(result, dist_packages):
    module_file, fluence, materials = result
    assert Path(module_file) == dist_packages / "kestrane" / "__init__.py"
    expected = kestrane.spectrum(data_dir=DATA_DIR, kv=80.0, filters=[("Sn.ele", 0.1)])
    assert fluence == expected.fluence.tolist()
    assert materials == kestrane.materials(data_dir=DATA_DIR)


def test_installed_module_finds_the_installed_data(tmp_path):
    prefix = installed_prefix(tmp_path)
    packages = list(prefix.glob("lib/python3*/dist-packages/kestrane/__init__.py"))
    assert len(packages) == 1, packages
    dist_packages = packages[0].parents[1]
    check_installed_run(run_installed(dist_packages, tmp_path), dist_packages)


def test_debian_package_carries_the_module_beside_its_data(tmp_path):
    if "KESTRANE_PACKAGE_DIR" not in os.environ:
        pytest.skip("no Debian package is built without the windows")
    packages = list(Path(os.environ["KESTRANE_PACKAGE_DIR"]).glob("kestrane_*.deb"))
    assert len(packages) == 1, packages
    root = tmp_path / "root"
    subprocess.run(["dpkg-deb", "-x", str(packages[0]), str(root)], check=True)
    modules = list(root.glob("usr/lib/python3*/dist-packages/kestrane/_core.*.so"))
    assert len(modules) == 1, modules
    dist_packages = modules[0].parents[1]
    assert f"/{dist_packages.relative_to(root)}" in sys.path  # where Debian's Python looks
    check_installed_run(run_installed(dist_packages, tmp_path), dist_packages)
