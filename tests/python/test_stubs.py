"""The typed interface kestrane/__init__.pyi against the module as built (mypy.stubtest)."""

import os
import subprocess
import sys
from pathlib import Path

ALLOWLIST = Path(__file__).parent / "stubtest-allowlist.txt"


def test_stubs_match_the_module(tmp_path):
    done = subprocess.run(
        [sys.executable, "-m", "mypy.stubtest", "kestrane", "--allowlist", str(ALLOWLIST)],
        capture_output=True, text=True, cwd=tmp_path, check=False,
        env={**os.environ, "MYPY_CACHE_DIR": str(tmp_path / "mypy-cache")})
    assert done.returncode == 0, done.stdout + done.stderr
