"""kestrane.spectrum against kestrane-calc: the same numbers to the last bit, the same inputs."""

import ast
import pickle
import re
from pathlib import Path

import numpy as np
import pytest

import kestrane
from conftest import calc_csv, calc_json, run_calc, same_bits

# Rows named by intent: every waveform on every width, the voltage limits, the heaviest input,
# the aluminium and copper filters, one to three material filters.
CONDITIONS = {
    "cp-0.2": dict(waveform="cp", width=0.2),
    "cp-0.5-defaults": dict(),
    "cp-1.0": dict(waveform="cp", width=1.0),
    "3p12-0.2": dict(waveform="3p12", width=0.2, kv=90.0),
    "3p12-0.5": dict(waveform="3p12", width=0.5),
    "3p12-1.0": dict(waveform="3p12", width=1.0, kv=120.0),
    "1p-0.2": dict(waveform="1p", width=0.2, kv=70.0),
    "1p-0.5": dict(waveform="1p", width=0.5),
    "1p-1.0": dict(waveform="1p", width=1.0),
    "lowest-voltage-30kV": dict(kv=30.0, inherent_al=0.5),
    "below-K-edge-69.5kV": dict(kv=69.5, waveform="1p"),
    "highest-voltage-heaviest": dict(kv=150.0, width=0.2, waveform="1p"),
    "highest-voltage-1.0": dict(kv=150.0, width=1.0, waveform="3p12"),
    "angle-aluminium-copper": dict(kv=120.0, angle=7.5, inherent_al=1.0, al=3.0, cu=0.2),
    "one-material-filter": dict(kv=80.0, filters=[("Sn.ele", 0.1)]),
    "three-material-filters": dict(
        kv=110.0, width=0.2, filters=[("Gd.ele", 0.05), ("Water.mix", 20.0), ("Cu.ele", 0.1)]),
    "target-hvl1-on-aluminium": dict(kv=80.0, al=1.0, target_hvl1=3.5),
    "rqr-9-at-0.2": dict(rqr=9, width=0.2, filters=[("Sn.ele", 0.01)]),
}

QUANTITIES = {"fluence": "fluence", "exposure": "exposure", "energy": "energy_fluence"}


@pytest.mark.parametrize("conditions", CONDITIONS.values(), ids=CONDITIONS.keys())
def test_arrays_equal_kestrane_calc_to_the_last_bit(conditions, data_dir):
    s = kestrane.spectrum(data_dir=data_dir, **conditions)
    for quantity, attribute in QUANTITIES.items():
        energies, values = calc_csv(conditions, quantity)
        assert same_bits(s.energies, energies), quantity
        assert same_bits(getattr(s, attribute), values), quantity
        assert getattr(s, attribute).dtype == np.float64


@pytest.mark.parametrize("name", ["one-material-filter", "angle-aluminium-copper",
                                  "target-hvl1-on-aluminium", "rqr-9-at-0.2"])
def test_inputs_equal_the_json_inputs(name, data_dir):
    conditions = CONDITIONS[name]
    expected = calc_json(conditions)["inputs"]
    del expected["quantity"]
    assert kestrane.spectrum(data_dir=data_dir, **conditions).inputs == expected


@pytest.mark.parametrize("name", ["cp-0.5-defaults", "highest-voltage-heaviest", "1p-1.0",
                                  "lowest-voltage-30kV", "three-material-filters"])
def test_quality_equals_the_json_quality(name, data_dir):
    conditions = CONDITIONS[name]
    expected = calc_json(conditions)["quality"]
    quality = kestrane.spectrum(data_dir=data_dir, **conditions).quality
    assert list(quality) == list(expected)
    assert quality == expected


def test_every_filter_keeps_its_own_title(data_dir):
    s = kestrane.spectrum(data_dir=data_dir, filters=[("Sn.ele", 0.1), ("Cu.ele", 0.1)])
    titles = [f["title"] for f in s.inputs["filters"]]
    assert titles == [(data_dir / name).read_text(encoding="utf-8").splitlines()[0]
                      for name in ("Sn.ele", "Cu.ele")]


def test_title_that_is_not_utf8_shows_replacement_characters(data_dir, tmp_path):
    material = (data_dir / "Sn.ele").read_bytes().split(b"\n", 1)[1]
    shift_jis = tmp_path / "SnShiftJis.ele"
    shift_jis.write_bytes("スズ".encode("shift_jis") + b"\n" + material)
    s = kestrane.spectrum(data_dir=data_dir, filters=[(shift_jis, 0.1)])
    assert s.inputs["filters"][0]["title"] == "\ufffdX\ufffdY"  # 83 58 83 59
    assert same_bits(s.fluence, kestrane.spectrum(data_dir=data_dir,
                                                  filters=[("Sn.ele", 0.1)]).fluence)


def test_filters_by_path_and_bare_name_in_the_working_folder(data_dir, monkeypatch):
    by_path = kestrane.spectrum(data_dir=data_dir, filters=[(data_dir / "Sn.ele", 0.1)])
    monkeypatch.chdir(data_dir)
    by_name = kestrane.spectrum(filters=[["Sn.ele", 0.1]])
    assert same_bits(by_path.fluence, by_name.fluence)


def test_pickle_round_trip(data_dir):
    s = kestrane.spectrum(data_dir=data_dir, kv=80.0, filters=[("Sn.ele", 0.1)])
    copy = pickle.loads(pickle.dumps(s))
    assert type(copy) is kestrane.Spectrum
    for attribute in ("energies", "fluence", "exposure", "energy_fluence"):
        assert same_bits(getattr(copy, attribute), getattr(s, attribute)), attribute
    assert copy.inputs == s.inputs
    assert copy.quality == s.quality


def test_arguments_are_keywords_only():
    with pytest.raises(TypeError):
        kestrane.spectrum(100.0)


def test_materials_lists_material_files_sorted(data_dir, tmp_path):
    expected = sorted(p.name for p in data_dir.iterdir() if p.suffix in (".ele", ".mix"))
    assert kestrane.materials(data_dir=data_dir) == expected
    for name in ("b.mix", "a.ele", "table.dat", "notes.txt"):
        (tmp_path / name).write_text("x")
    (tmp_path / "folder.ele").mkdir()
    assert kestrane.materials(data_dir=tmp_path) == ["a.ele", "b.mix"]
    # A folder that is not there is an error, not an empty folder.
    with pytest.raises(FileNotFoundError):
        kestrane.materials(data_dir=tmp_path / "missing")


def test_rqr5_is_70_kv_and_an_hvl1_of_2_58(data_dir):
    s = kestrane.spectrum(data_dir=data_dir, rqr=5)
    assert s.inputs["kv"] == 70.0
    assert s.inputs["rqr"] == 5
    assert s.inputs["target_hvl1_mm"] == 2.58
    assert s.inputs["target_al_mm"] > 0
    assert abs(s.quality["hvl1_mm_al"] - 2.58) < 1e-4


def test_target_adds_aluminium_as_a_plain_call_with_it(data_dir):
    target = kestrane.spectrum(data_dir=data_dir, kv=90.0, al=0.5, target_hvl1=4.0)
    plain = kestrane.spectrum(data_dir=data_dir, kv=90.0,
                              al=0.5 + target.inputs["target_al_mm"])
    assert same_bits(target.fluence, plain.fluence)
    assert abs(target.quality["hvl1_mm_al"] - 4.0) < 1e-4


SOURCES = {
    "mcnp-defaults": ("mcnp", dict()),
    "egsnrc-filters": ("egsnrc", dict(kv=80.0, filters=[("Sn.ele", 0.1)])),
    "geant4-0.2": ("geant4", dict(kv=60.0, width=0.2, waveform="1p")),
    "phits-rqr": ("phits", dict(rqr=7)),
}


@pytest.mark.parametrize("code, conditions", SOURCES.values(), ids=SOURCES.keys())
def test_source_is_the_file_kestrane_calc_writes(code, conditions, data_dir):
    s = kestrane.spectrum(data_dir=data_dir, **conditions)
    done = run_calc(conditions, "--format", code)
    assert done.returncode == 0, done.stderr
    assert s.source(code) == done.stdout
    assert pickle.loads(pickle.dumps(s)).source(code) == done.stdout


def test_source_of_an_unknown_code_is_refused(data_dir):
    with pytest.raises(ValueError) as caught:
        kestrane.spectrum(data_dir=data_dir).source("fluka")
    assert str(caught.value) == "code: fluka not in {mcnp,egsnrc,geant4,phits}"


def keyword_defaults(function):
    """Keyword-only arguments of a parsed function and their literal defaults, in order."""
    return [(a.arg, ast.literal_eval(d))
            for a, d in zip(function.args.kwonlyargs, function.args.kw_defaults)]


@pytest.mark.parametrize("name", ["spectrum", "materials"])
def test_stub_has_the_keywords_and_defaults_of_the_module(name):
    stub = Path(kestrane.__file__).with_name("__init__.pyi").read_text(encoding="utf-8")
    stub_function = next(node for node in ast.parse(stub).body
                         if isinstance(node, ast.FunctionDef) and node.name == name)
    # pybind11 writes the signature as the first line of the docstring.
    signature = getattr(kestrane, name).__doc__.splitlines()[0]
    module_function = ast.parse(f"def {signature}: pass").body[0]
    assert keyword_defaults(stub_function) == keyword_defaults(module_function)
    assert not module_function.args.args


def test_stub_names_the_public_interface():
    stub = Path(kestrane.__file__).with_name("__init__.pyi").read_text(encoding="utf-8")
    for name in kestrane.__all__:
        assert re.search(rf"^(class|def) {name}\b", stub, re.M), name


def test_result_arrays_are_read_only(data_dir):
    s = kestrane.spectrum(data_dir=data_dir)
    copy = pickle.loads(pickle.dumps(s))
    for result in (s, copy):
        for name in ("energies", "fluence", "exposure", "energy_fluence"):
            array = getattr(result, name)
            assert not array.flags.writeable, name
            with pytest.raises(ValueError):
                array[0] = 1.0
    assert same_bits(s.fluence, kestrane.spectrum(data_dir=data_dir).fluence)
