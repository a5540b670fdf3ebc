"""Refused inputs: each raises its exception with kestrane-calc's words, and nothing is left."""

import math
import shutil

import pytest

import kestrane
from conftest import DATA_DIR, calc_args, run_calc, same_bits

# Rows named by intent: keyword arguments, the exception, and the message. None as the message
# means "kestrane-calc's own message for the same conditions" (its usage errors name the option
# with "--", which the keyword drops).
ERRORS = {
    "voltage-below-30": (dict(kv=29.9), ValueError, None),
    "voltage-above-150": (dict(kv=150.1), ValueError, None),
    "voltage-not-a-number": (dict(kv=math.nan), ValueError,
                             "kv: the tube voltage must be from 30 to 150 kV"),
    "unknown-waveform": (dict(waveform="3p6"), ValueError, None),
    "unknown-width": (dict(width=0.25), ValueError, "width: 0.25 not in {0.2,0.5,1.0}"),
    "four-material-filters": (dict(filters=[("Sn.ele", 0.1)] * 4), ValueError,
                              "filters: at most three material filters can be set"),
    "angle-zero": (dict(angle=0.0), ValueError, None),
    "angle-beyond-90": (dict(angle=95.0), ValueError, None),
    "angle-negative": (dict(angle=-5.0), ValueError, None),
    "angle-infinite": (dict(angle=math.inf), ValueError, "the target angle is not a finite number"),
    "copper-not-a-number": (dict(cu=math.nan), ValueError,
                            "the added copper filter is not a finite number"),
    "missing-material-file": (dict(filters=[("Missing.ele", 0.1)]), FileNotFoundError, None),
    "everything-absorbed": (dict(filters=[("Pb.ele", 1000.0)]), kestrane.CalculationError, None),
    "filter-thickness-below-0": (dict(filters=[("Sn.ele", -1000.0)]), ValueError,
                                 "filters: a thickness must be 0 mm or more"),
    "inherent-below-0": (dict(inherent_al=-1.0), ValueError,
                         "inherent_al: a thickness must be 0 mm or more"),
    "aluminium-below-0": (dict(al=-3.0), ValueError, "al: a thickness must be 0 mm or more"),
    "copper-below-0": (dict(cu=-0.1), ValueError, "cu: a thickness must be 0 mm or more"),
    "target-below-the-beam": (dict(kv=150.0, target_hvl1=0.5), ValueError, None),
    "target-out-of-reach": (dict(target_hvl1=50.0), ValueError, None),
    "target-zero": (dict(target_hvl1=0.0), ValueError,
                    "target_hvl1: the target HVL1 must be above 0 mm Al (0.0 given)"),
    "rqr-11": (dict(rqr=11), ValueError, "rqr: the RQR qualities are 2 to 10 (11 given)"),
    "rqr-with-a-target": (dict(rqr=5, target_hvl1=3.0), ValueError,
                          "rqr: it sets the voltage and the target HVL1: leave out kv and "
                          "target_hvl1"),
}


def calc_message(conditions):
    """kestrane-calc's message for the same conditions, without its name and "--" prefix (a
    target's option spelled as the keyword)."""
    done = run_calc(conditions)
    assert done.returncode in (1, 2), calc_args(conditions)
    message = done.stderr.splitlines()[0].removeprefix("kestrane-calc: ").removeprefix("--")
    return message.replace("target-hvl1: ", "target_hvl1: ", 1)


@pytest.mark.parametrize("conditions, error, message", ERRORS.values(), ids=ERRORS.keys())
def test_refused_input_raises_with_kestrane_calc_words(conditions, error, message):
    with pytest.raises(error) as caught:
        kestrane.spectrum(data_dir=DATA_DIR, **conditions)
    assert str(caught.value) == (message or calc_message(conditions))


def test_calculation_error_is_a_runtime_error():
    assert issubclass(kestrane.CalculationError, RuntimeError)


@pytest.mark.parametrize("width, table", [(0.2, "MUs02.dat"), (0.5, "MUs05.dat"),
                                          (1.0, "MUs05.dat")])
def test_missing_table_names_it(width, table, tmp_path):
    with pytest.raises(FileNotFoundError) as caught:
        kestrane.spectrum(data_dir=tmp_path, width=width)
    assert str(caught.value) == f"{tmp_path / table}: cannot be opened"
    assert caught.value.errno == 2


def test_cut_table_names_file_and_line(tmp_path):
    lines = (DATA_DIR / "MUs05.dat").read_text(encoding="utf-8").splitlines(keepends=True)
    (tmp_path / "MUs05.dat").write_text("".join(lines[:101]), encoding="utf-8")
    with pytest.raises(OSError) as caught:
        kestrane.spectrum(data_dir=tmp_path)
    assert type(caught.value) is OSError
    assert str(caught.value).startswith(f"{tmp_path / 'MUs05.dat'}:102: ")


def test_malformed_material_file_names_file_and_line(tmp_path):
    bad = tmp_path / "Bad.ele"
    bad.write_text("Bad material\n-2.7\n1\n", encoding="utf-8")
    with pytest.raises(OSError) as caught:
        kestrane.spectrum(data_dir=DATA_DIR, filters=[(bad, 1.0)])
    assert type(caught.value) is OSError
    assert str(caught.value) == f"{bad}:2: the density must be positive, not -2.7"


def test_folder_as_material_file_is_an_os_error(tmp_path):
    with pytest.raises(OSError) as caught:
        kestrane.spectrum(data_dir=DATA_DIR, filters=[(tmp_path, 1.0)])
    assert not isinstance(caught.value, FileNotFoundError)
    assert str(tmp_path) in str(caught.value)


@pytest.mark.parametrize("arguments", [dict(filters=[("Sn.ele",)]), dict(kv="100"),
                                       dict(waveform=3), dict(colour="red")])
def test_wrong_argument_types_are_type_errors(arguments):
    with pytest.raises(TypeError):
        kestrane.spectrum(data_dir=DATA_DIR, **arguments)


@pytest.mark.parametrize("arguments, named", [
    (dict(filters=[("Sn.ele",)]), "filters must be a list of (file, thickness in mm) pairs"),
    (dict(kv="100"), "kv must be a number, not str"),
    (dict(waveform=3), "waveform must be a str, not int"),
    (dict(angle=None), "angle must be a number, not NoneType"),
    (dict(colour="red"), "unexpected keyword argument 'colour'"),
], ids=["filter-without-thickness", "voltage-as-text", "waveform-as-number", "angle-as-none",
        "unknown-keyword"])
def test_wrong_argument_type_is_one_short_sentence(arguments, named):
    with pytest.raises(TypeError) as caught:
        kestrane.spectrum(data_dir=DATA_DIR, **arguments)
    message = str(caught.value)
    assert named in message
    assert "\n" not in message and len(message) < 100


def test_positional_arguments_are_one_short_sentence():
    with pytest.raises(TypeError, match=r"^spectrum\(\) takes keyword arguments only$"):
        kestrane.spectrum(80)  # type: ignore[misc]
    with pytest.raises(TypeError, match=r"^materials\(\) takes keyword arguments only$"):
        kestrane.materials(DATA_DIR)  # type: ignore[misc]
    with pytest.raises(TypeError, match=r"^materials\(\): data_dir must be a path or None, not int$"):
        kestrane.materials(data_dir=3)  # type: ignore[arg-type]


@pytest.mark.parametrize("missing, error", [("nowhere", FileNotFoundError),
                                            ("MUs05.dat", NotADirectoryError)],
                         ids=["no-such-folder", "a-file"])
def test_materials_of_a_missing_folder(tmp_path, missing, error):
    shutil.copy(DATA_DIR / "MUs05.dat", tmp_path)
    with pytest.raises(error) as caught:
        kestrane.materials(data_dir=tmp_path / missing)
    assert str(tmp_path / missing) in str(caught.value)


def test_refused_call_leaves_nothing_behind(tmp_path):
    before = kestrane.spectrum(data_dir=DATA_DIR, kv=80.0)
    for conditions, error, _ in ERRORS.values():
        with pytest.raises(error):
            kestrane.spectrum(data_dir=DATA_DIR, **conditions)
    after = kestrane.spectrum(data_dir=DATA_DIR, kv=80.0)
    assert same_bits(before.fluence, after.fluence)
    assert not (tmp_path / "B_SPCTL.temp").exists()
