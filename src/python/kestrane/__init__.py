"""X-ray tube spectra by Tucker's semi-empirical formula, as the Kestrane window computes them.

    >>> import kestrane
    >>> s = kestrane.spectrum(kv=80, waveform="3p12", filters=[("Sn.ele", 0.1)])
    >>> s.energies, s.fluence          # numpy float64 arrays
    >>> kestrane.materials()           # material files in the data folder

See help(kestrane.spectrum) and help(kestrane.Spectrum).
"""

import functools as _functools
import os as _os
import re as _re

from . import _core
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


def _is_number(value):
    return hasattr(value, "__float__") or hasattr(value, "__index__")


def _is_path(value):
    return isinstance(value, (str, bytes, _os.PathLike))


def _is_pairs(value):
    try:
        return all(len(pair) == 2 and _is_path(pair[0]) and _is_number(pair[1])
                   for pair in value)
    except TypeError:
        return False


# What each type of the binding's signature takes, and how a message names it.
_KINDS = [
    ("Optional[os.PathLike]", lambda v: v is None or _is_path(v), "a path or None"),
    ("os.PathLike", _is_path, "a path"),
    ("List[Tuple[os.PathLike, float]]", _is_pairs, "a list of (file, thickness in mm) pairs"),
    ("Optional[float]", lambda v: v is None or _is_number(v), "a number or None"),
    ("float", _is_number, "a number"),
    ("int", lambda v: hasattr(v, "__index__"), "a whole number"),
    ("str", lambda v: isinstance(v, str), "a str"),
]


def _parameters(function):
    """Names and type texts of the binding's keyword parameters, from its signature line."""
    line = (function.__doc__ or "").split("\n", 1)[0]
    inside = line[line.find("(") + 1:line.rfind(")")]
    parameters, depth, start = {}, 0, 0
    for at, char in enumerate(inside + ","):
        depth += char in "[(" and 1 or char in "])" and -1 or 0
        if char == "," and depth == 0:
            name, _, rest = inside[start:at].partition(":")
            parameters[name.strip()] = _re.sub(r"\s*=.*$", "", rest).strip()
            start = at + 1
    return parameters


def _wrong_type(function, args, kwargs):
    """One sentence saying which argument of a refused call has the wrong type."""
    name = function.__name__
    if args:
        return f"{name}() takes keyword arguments only"
    parameters = _parameters(function)
    for key, value in kwargs.items():
        if key not in parameters:
            return f"{name}() got an unexpected keyword argument {key!r}"
        for type_text, accepts, wanted in _KINDS:
            if parameters[key] == type_text and not accepts(value):
                return f"{name}(): {key} must be {wanted}, not {type(value).__name__}"
    return f"{name}(): an argument has the wrong type"


def _short_type_errors(function):
    """`function` raising TypeError with one sentence instead of the binding's list of the
    signatures it supports."""

    @_functools.wraps(function)
    def call(*args, **kwargs):
        try:
            return function(*args, **kwargs)
        except TypeError as error:
            if "incompatible function arguments" not in str(error):
                raise
            raise TypeError(_wrong_type(function, args, kwargs)) from None

    return call


for _name in __all__:
    if type(getattr(_core, _name, None)).__name__ == "builtin_function_or_method":
        globals()[_name] = _short_type_errors(getattr(_core, _name))
