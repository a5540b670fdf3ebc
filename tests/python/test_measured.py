"""read_spectrum, beam_quality and fit: measured spectra beside computed ones."""

import math

import numpy as np
import pytest

import kestrane

from conftest import calc_csv

MCA = (
    "<<PMCA SPECTRUM>>\r\nDESCRIPTION - made up\r\nLIVE_TIME - 99.5\r\nREAL_TIME - 100\r\n"
    "START_TIME - 12/13/2026 06:00:00\r\n<<CALIBRATION>>\r\nLABEL - keV\r\n"
    "20 5000\r\n200 50000\r\n380 95000\r\n<<DATA>>\r\n"
    + "".join(f"{round(400 * math.exp(-(((ch - 160) / 50) ** 2)))}\r\n" for ch in range(400))
    + "<<END>>\r\n<<DPP STATUS>>\r\nTemp: 23\xb0C\r\n<<DPP STATUS END>>\r\n"
)


@pytest.fixture
def mca(tmp_path):
    path = tmp_path / "tube.mca"
    path.write_bytes(MCA.encode("latin-1"))
    return path


def test_read_spectrum_unpacks(mca):
    energies, counts, metadata = kestrane.read_spectrum(mca)
    assert len(energies) == len(counts) == 400
    # Three points in eV on one line: 0.25 keV per channel from 0.
    assert energies[0] == pytest.approx(0.0, abs=1e-9)
    assert np.allclose(np.diff(energies), 0.25)
    assert metadata["live_time_s"] == 99.5
    assert metadata["real_time_s"] == 100.0
    assert metadata["description"] == "made up"
    assert metadata["format"] == "mca"


def test_given_calibration_and_unit(mca):
    s = kestrane.read_spectrum(mca, calibration=(0.0, 500.0), energy_unit="eV")
    assert np.allclose(np.diff(s.edges), 0.5)


@pytest.mark.parametrize(
    "text, error, words",
    [
        pytest.param("5\n7\n", OSError, "holds no energy calibration", id="no calibration"),
        pytest.param("1,5\n1,6\n", OSError, "the energies must rise", id="energies not rising"),
        pytest.param("1,5\n2,-1\n", OSError, "must not be negative", id="negative count"),
        pytest.param("1,5\n2,nan\n", OSError, "must be a finite number", id="count not finite"),
        pytest.param("1,0\n2,0\n", OSError, "empty spectrum", id="empty spectrum"),
    ],
)
def test_read_spectrum_refusals(tmp_path, text, error, words):
    path = tmp_path / "bad.txt"
    path.write_text(text)
    with pytest.raises(error, match=words) as raised:
        kestrane.read_spectrum(path)
    assert "bad.txt" in str(raised.value)


def test_missing_file(tmp_path):
    with pytest.raises(FileNotFoundError):
        kestrane.read_spectrum(tmp_path / "absent.mca")


@pytest.mark.parametrize("width", [0.2, 0.5, 1.0])
def test_beam_quality_of_a_computed_spectrum(data_dir, width):
    s = kestrane.spectrum(kv=80, al=2, width=width, data_dir=data_dir)
    quality = kestrane.beam_quality(s.energies, s.fluence, width=width, data_dir=data_dir)
    for key, value in s.quality.items():
        assert quality[key] == pytest.approx(value, rel=1e-9), key


def test_beam_quality_of_a_read_back_csv(tmp_path, data_dir):
    energies, fluence = calc_csv({"kv": 70, "cu": 0.1}, "fluence")
    path = tmp_path / "out.csv"
    path.write_text("energy_keV,fluence\n" + "".join(f"{e},{v!r}\n" for e, v in zip(energies, fluence)))
    e, c, _ = kestrane.read_spectrum(path)
    quality = kestrane.beam_quality(e, c, data_dir=data_dir)
    expected = kestrane.spectrum(kv=70, cu=0.1, data_dir=data_dir).quality
    assert quality["hvl1_mm_al"] == pytest.approx(expected["hvl1_mm_al"], rel=1e-9)


@pytest.mark.parametrize(
    "energies, fluence, words",
    [
        pytest.param([10.0], [1.0], "at least two", id="one energy"),
        pytest.param([10.0, 9.0], [1.0, 1.0], "rise", id="falling energies"),
        pytest.param([10.0, 11.0], [1.0], "differ in number", id="sizes differ"),
        pytest.param([10.0, 11.0], [1.0, -1.0], "not negative", id="negative fluence"),
    ],
)
def test_beam_quality_refusals(data_dir, energies, fluence, words):
    with pytest.raises(ValueError, match=words):
        kestrane.beam_quality(energies, fluence, data_dir=data_dir)


def test_fit_recovers_aluminium(tmp_path, data_dir):
    s = kestrane.spectrum(kv=80, al=2, data_dir=data_dir)
    counts = np.random.default_rng(2026).poisson(1e5 * s.fluence / s.fluence.sum())
    path = tmp_path / "noisy.csv"
    path.write_text("energy_keV,counts\n" + "".join(f"{e:.1f},{c}\n" for e, c in zip(s.energies, counts)))
    result = kestrane.fit(kestrane.read_spectrum(path), ("al",), kv=80, al=0.5, data_dir=data_dir)
    al = result["found"]["al"]
    assert 0 < al["uncertainty"] < 0.2
    assert abs(al["value"] - 2) <= al["uncertainty"]
    assert result["model"].shape == s.energies.shape
    assert set(result["quality"]) == {"measured", "computed"}


def test_fit_refuses_aluminium_twice(mca, data_dir):
    with pytest.raises(ValueError, match="both are aluminium"):
        kestrane.fit(mca, ("al", "inherent_al"), data_dir=data_dir)
