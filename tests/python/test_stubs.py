"""The typed interface kestrane/__init__.pyi against the module as built (mypy.stubtest)."""

import ast
import os
import subprocess
import sys
from pathlib import Path

import pytest

import kestrane

ALLOWLIST = Path(__file__).parent / "stubtest-allowlist.txt"


def test_stubs_match_the_module(tmp_path):
    done = subprocess.run(
        [sys.executable, "-m", "mypy.stubtest", "kestrane", "--allowlist", str(ALLOWLIST)],
        capture_output=True, text=True, cwd=tmp_path, check=False,
        env={**os.environ, "MYPY_CACHE_DIR": str(tmp_path / "mypy-cache")})
    assert done.returncode == 0, done.stdout + done.stderr


def defaults(function):
    """Each keyword's default in a function definition, as a Python value (a list as a tuple)."""
    args = function.args
    positional = args.posonlyargs + args.args
    pairs = list(zip(positional[len(positional) - len(args.defaults):], args.defaults))
    pairs += [(a, d) for a, d in zip(args.kwonlyargs, args.kw_defaults) if d is not None]
    values = {}
    for arg, default in pairs:
        value = ast.literal_eval(default)
        values[arg.arg] = tuple(value) if isinstance(value, list) else value
    return values


def stub_functions():
    tree = ast.parse((Path(kestrane.__file__).parent / "__init__.pyi").read_text())
    return {node.name: node for node in tree.body if isinstance(node, ast.FunctionDef)}


@pytest.mark.parametrize("name", ["spectrum", "fit", "beam_quality", "materials", "read_spectrum"])
def test_stub_defaults_are_the_module_defaults(name):
    """The stubs cannot import the defaults: they are checked against the signature the module
    states in its docstring (the calculation request's defaults)."""
    signature = getattr(kestrane, name).__doc__.splitlines()[0]
    runtime = ast.parse(f"def {signature}: pass").body[0]
    assert runtime.name == name
    stub = defaults(stub_functions()[name])
    assert stub == defaults(runtime)
    assert all(type(stub[key]) is type(value) for key, value in defaults(runtime).items())
