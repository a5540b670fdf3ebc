"""X-ray tube spectra by Tucker's semi-empirical formula, as the Kestrane window computes them.

    >>> import kestrane
    >>> s = kestrane.spectrum(kv=80, waveform="3p12", filters=[("Sn.ele", 0.1)])
    >>> s.energies, s.fluence          # numpy float64 arrays
    >>> kestrane.materials()           # material files in the data folder

See help(kestrane.spectrum) and help(kestrane.Spectrum).
"""

from ._core import (
    CalculationError,
    MeasuredSpectrum,
    Spectrum,
    __version__,
    beam_quality,
    fit,
    materials,
    read_spectrum,
    spectrum,
)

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
