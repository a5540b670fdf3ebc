"""Shared fixtures: the shipped data folder and kestrane-calc of the same build."""

import json
import os
import subprocess
from pathlib import Path

import numpy as np
import pytest

DATA_DIR = Path(os.environ.get("KESTRANE_DATA_DIR", Path(__file__).parents[2] / "data"))
CALC = os.environ.get("KESTRANE_CALC", "kestrane-calc")

# kestrane-calc's option for each keyword argument of kestrane.spectrum.
OPTION = {
    "kv": "--kv",
    "angle": "--angle",
    "inherent_al": "--inherent",
    "al": "--al",
    "cu": "--cu",
    "waveform": "--waveform",
    "width": "--width",
    "target_hvl1": "--target-hvl1",
    "rqr": "--rqr",
}


def calc_args(conditions):
    """kestrane-calc's command line for the keyword arguments of a spectrum() call."""
    args = [CALC, "--data-dir", str(DATA_DIR)]
    for key, value in conditions.items():
        if key == "filters":
            for file, mm in value:
                args += ["--filter", f"{file}:{mm!r}"]
        else:
            args += [OPTION[key], repr(value) if isinstance(value, float) else str(value)]
    return args


def run_calc(conditions, *extra):
    """Runs kestrane-calc; returns the completed process (text output)."""
    return subprocess.run(calc_args(conditions) + list(extra), capture_output=True, text=True,
                          check=False)


def calc_csv(conditions, quantity):
    """The two columns of kestrane-calc's csv output for a quantity, as float64 arrays."""
    done = run_calc(conditions, "--quantity", quantity)
    assert done.returncode == 0, done.stderr
    lines = done.stdout.splitlines()
    assert lines[0] == f"energy_keV,{quantity}"
    rows = [line.split(",") for line in lines[1:]]
    return (np.array([float(e) for e, _ in rows]), np.array([float(v) for _, v in rows]))


def calc_json(conditions):
    done = run_calc(conditions, "--format", "json")
    assert done.returncode == 0, done.stderr
    return json.loads(done.stdout)


def same_bits(a, b):
    """Equal to the last bit: same shape and the same float64 bit patterns (-0.0 != 0.0)."""
    a = np.ascontiguousarray(a, dtype=np.float64)
    b = np.ascontiguousarray(b, dtype=np.float64)
    return a.shape == b.shape and np.array_equal(a.view(np.uint64), b.view(np.uint64))


@pytest.fixture
def data_dir():
    return DATA_DIR
