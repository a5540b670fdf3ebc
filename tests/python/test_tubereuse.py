"""A loop over filters at one voltage reuses the tube output: the same spectra, bit for bit."""

import shutil

import pytest

import kestrane
from conftest import DATA_DIR, calc_csv, same_bits

# A voltage and angle no other test asks for, so the first call below computes its tube output.
REUSED = dict(kv=87.25, angle=13.5, waveform="3p12")
FILTRATIONS = [
    dict(),
    dict(al=1.5),
    dict(cu=0.2, inherent_al=1.0),
    dict(filters=[("Sn.ele", 0.1), ("PMMA.mix", 5.0)]),
    dict(al=0.5, target_hvl1=4.0),
]
QUANTITIES = {"fluence": "fluence", "exposure": "exposure", "energy": "energy_fluence"}


def evict():
    """Asks for more other tube outputs than the module keeps, so the next call computes anew."""
    for k in range(12):
        kestrane.spectrum(kv=140.0 - k, width=1.0, data_dir=DATA_DIR)


def assert_same(a, b):
    for attribute in ("energies", "fluence", "exposure", "energy_fluence"):
        assert same_bits(getattr(a, attribute), getattr(b, attribute)), attribute
    assert a.inputs == b.inputs
    assert a.quality == b.quality


@pytest.mark.parametrize("width", [0.2, 0.5, 1.0])
def test_kept_tube_output_gives_the_spectra_computed_anew(width):
    reused = [kestrane.spectrum(width=width, data_dir=DATA_DIR, **REUSED, **f) for f in FILTRATIONS]
    for filtration, kept in zip(FILTRATIONS, reused):
        evict()
        fresh = kestrane.spectrum(width=width, data_dir=DATA_DIR, **REUSED, **filtration)
        assert_same(kept, fresh)


@pytest.mark.parametrize("filtration", FILTRATIONS[:4], ids=["none", "al", "cu", "materials"])
def test_kept_tube_output_matches_kestrane_calc(filtration):
    kestrane.spectrum(data_dir=DATA_DIR, **REUSED)
    s = kestrane.spectrum(data_dir=DATA_DIR, **REUSED, **filtration)
    for quantity, attribute in QUANTITIES.items():
        energies, values = calc_csv(dict(REUSED, **filtration), quantity)
        assert same_bits(s.energies, energies)
        assert same_bits(getattr(s, attribute), values)


def test_other_tables_are_not_served_a_kept_tube_output(tmp_path):
    """The tube output reads the tungsten column: a folder whose table differs computes its own."""
    shutil.copy(DATA_DIR / "MUs05.dat", tmp_path / "MUs05.dat")
    lines = (tmp_path / "MUs05.dat").read_text().splitlines(keepends=True)
    changed = [lines[0]]
    for line in lines[1:]:
        fields = line.split(",")
        fields[1] = f" {float(fields[1]) * 1.5:.5E}"
        changed.append(",".join(fields))
    (tmp_path / "MUs05.dat").write_text("".join(changed))

    shipped = kestrane.spectrum(data_dir=DATA_DIR, **REUSED)
    other = kestrane.spectrum(data_dir=tmp_path, **REUSED)
    assert not same_bits(shipped.fluence, other.fluence)
    evict()
    assert_same(other, kestrane.spectrum(data_dir=tmp_path, **REUSED))
    assert_same(shipped, kestrane.spectrum(data_dir=DATA_DIR, **REUSED))
