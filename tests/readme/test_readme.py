"""The shell examples of README.md, run against the build.

An example is an indented code block. A line "$ build/bin/kestrane-calc ..." with the lines after
it up to the next "$ " line or the block's end is a command and what it prints: the test runs it
and compares the output line by line. A block of "build/bin/kestrane-calc ..." and "printf ..."
lines without a prompt is run as a whole and must succeed without a word on stderr, unless it
reads a file of the user's (a measured spectrum, say) that the block does not make: it is then
skipped. Other blocks (make, apt-get, Python) are left alone. Each runs in a scratch folder where build/bin is this
build's bin folder and data the source tree's data folder, as the README's commands expect.
"""
import os
import pathlib
import re
import subprocess

import pytest

SOURCE = pathlib.Path(os.environ.get("KESTRANE_SOURCE_DIR", pathlib.Path(__file__).parents[2]))
BIN = pathlib.Path(os.environ.get("KESTRANE_BIN_DIR", SOURCE / "build" / "bin"))
PROGRAM = "build/bin/kestrane-calc"


def code_blocks(text):
    """The indented code blocks of a Markdown text: (first line number, lines without indent)."""
    blocks = []
    current = None
    previous_blank = True
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("    ") and (current is not None or previous_blank):
            if current is None:
                current = (number, [])
                blocks.append(current)
            current[1].append(line[4:])
        elif line.strip() == "" and current is not None:
            current[1].append("")
        else:
            current = None
        previous_blank = line.strip() == ""
    return blocks


def examples():
    text = (SOURCE / "README.md").read_text(encoding="utf-8")
    shown, runs = [], []
    for start, lines in code_blocks(text):
        while lines and lines[-1] == "":
            lines.pop()
        if any(l.startswith("$ " + PROGRAM) for l in lines):
            command, output = None, []
            for offset, line in enumerate(lines):
                if line.startswith("$ "):
                    if command is not None:
                        shown.append(pytest.param(command, output, id=f"line {at}"))
                    command, output, at = line[2:], [], start + offset
                elif command is not None:
                    output.append(line)
            if command is not None:
                shown.append(pytest.param(command, output, id=f"line {at}"))
        elif lines and all(l.startswith((PROGRAM + " ", "printf ")) for l in lines) and any(
                l.startswith(PROGRAM) for l in lines):
            runs.append(pytest.param("\n".join(lines), id=f"line {start}"))
    return shown, runs


SHOWN, RUNS = examples()


@pytest.fixture
def folder(tmp_path):
    (tmp_path / "build").mkdir()
    (tmp_path / "build" / "bin").symlink_to(BIN)
    (tmp_path / "data").symlink_to(SOURCE / "data")
    return tmp_path


def run(script, cwd):
    return subprocess.run(["/bin/sh", "-e", "-c", script], cwd=cwd, capture_output=True,
                          text=True, timeout=240)


def test_the_readme_shows_examples():
    assert SHOWN, "no '$ build/bin/kestrane-calc' example with its output in README.md"
    assert RUNS, "no build/bin/kestrane-calc example in README.md"


@pytest.mark.parametrize("command,output", SHOWN)
def test_shown_output_is_the_builds(folder, command, output):
    # Pipes and redirections are not part of a shown example: it is one command and its output.
    assert not re.search(r"[|><;&]", command), command
    result = run(command, folder)
    assert result.returncode == 0, result.stderr
    assert result.stdout.splitlines() == output


# The options that read a file of the user's.
INPUT_OPTIONS = ("--conditions", "--measured", "--fit")


def missing_input(script, folder):
    """A file the script reads that neither the block makes nor the scratch folder holds."""
    made = set(re.findall(r">\s*(\S+)", script))
    words = script.split()
    for option, value in zip(words, words[1:]):
        if option in INPUT_OPTIONS and value not in made and not (folder / value).exists():
            return value
    return None


@pytest.mark.parametrize("script", RUNS)
def test_example_runs(folder, script):
    needed = missing_input(script, folder)
    if needed:
        pytest.skip(f"reads {needed}, a file of the user's")
    result = run(script, folder)
    assert result.returncode == 0, result.stderr
    assert result.stderr == ""
