"""Typed interface of the kestrane package (the extension kestrane._core re-exported)."""

import os
from typing import Any, Iterator, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

_Path = Union[str, os.PathLike[str]]

__all__ = [
    "CalculationError",
    "MeasuredSpectrum",
    "Spectrum",
    "beam_quality",
    "fit",
    "materials",
    "read_spectrum",
    "spectrum",
]

__version__: str

class CalculationError(RuntimeError):
    """The filters absorb the whole spectrum, or the spectrum is not finite."""

class Spectrum:
    """One computed spectrum: channels 1..C of the width, each quantity relative to its own
    maximum. Pickles as plain data."""

    @property
    def energies(self) -> npt.NDArray[np.float64]:
        """Channel energies in keV: i * width for channels 1..C."""
    @property
    def fluence(self) -> npt.NDArray[np.float64]:
        """Relative photon fluence (maximum 1), as kestrane-calc prints it."""
    @property
    def exposure(self) -> npt.NDArray[np.float64]:
        """Relative exposure (maximum 1)."""
    @property
    def energy_fluence(self) -> npt.NDArray[np.float64]:
        """Relative energy fluence (maximum 1)."""
    @property
    def inputs(self) -> dict[str, Any]:
        """The conditions, with the keys of kestrane-calc's json "inputs"."""
    @property
    def quality(self) -> dict[str, Any]:
        """Beam quality, with the keys of kestrane-calc's json "quality"."""
    def source(self, code: str) -> str:
        """The Monte Carlo source file ("mcnp", "egsnrc", "geant4", "phits") kestrane-calc
        writes for this spectrum."""
    def __getstate__(self) -> tuple[Any, ...]: ...
    def __setstate__(self, state: tuple[Any, ...]) -> None: ...

def spectrum(
    *,
    kv: float = 100.0,
    angle: float = 12.0,
    inherent_al: float = 2.5,
    al: float = 0.0,
    cu: float = 0.0,
    waveform: str = "cp",
    width: float = 0.5,
    filters: Sequence[Tuple[_Path, float]] = (),
    data_dir: _Path | None = None,
    target_hvl1: float | None = None,
    rqr: int | None = None,
) -> Spectrum:
    """Computes one spectrum (keyword arguments only, the window's defaults)."""

def materials(*, data_dir: _Path | None = None) -> list[str]:
    """Names of the material files (*.ele, *.mix) in the data folder, sorted."""

class MeasuredSpectrum:
    """A spectrum file as read: bins in keV, counts per bin and the file's metadata. Unpacks as
    (energies, counts, metadata)."""

    @property
    def energies(self) -> npt.NDArray[np.float64]:
        """Bin centres in keV."""
    @property
    def edges(self) -> npt.NDArray[np.float64]:
        """Bin edges in keV (one more than the bins)."""
    @property
    def counts(self) -> npt.NDArray[np.float64]:
        """Counts per bin."""
    @property
    def metadata(self) -> dict[str, Any]:
        """path, format, description, start_time, live_time_s, real_time_s."""
    def __iter__(self) -> Iterator[Any]: ...
    def __len__(self) -> int: ...

def read_spectrum(
    path: _Path,
    calibration: Tuple[float, float] | None = None,
    energy_unit: str | None = None,
) -> MeasuredSpectrum:
    """Reads an Amptek .mca, ORTEC/IAEA .Spe or text-column spectrum file."""

def beam_quality(
    energies_keV: npt.ArrayLike,
    fluence: npt.ArrayLike,
    width: float = 0.5,
    *,
    data_dir: _Path | None = None,
) -> dict[str, Any]:
    """Beam quality of any photon spectrum given by bin centres and photons per bin."""

def fit(
    measured: MeasuredSpectrum | _Path,
    params: Sequence[str] = ("al",),
    *,
    kv: float = 100.0,
    angle: float = 12.0,
    inherent_al: float = 2.5,
    al: float = 0.0,
    cu: float = 0.0,
    waveform: str = "cp",
    width: float = 0.5,
    filters: Sequence[Tuple[_Path, float]] = (),
    data_dir: _Path | None = None,
) -> dict[str, Any]:
    """Finds the conditions in params that bring the computed spectrum closest to the measured."""
