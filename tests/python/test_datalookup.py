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


def test_missing_everywhere_names_every_folder(no_data):
    with pytest.raises(FileNotFoundError) as caught:
        kestrane.spectrum(width=0.2)
    message = str(caught.value)
    assert message.startswith("MUs02.dat: not found in the working folder")
    assert str(no_data) in message
    assert kestrane.materials() == []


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
