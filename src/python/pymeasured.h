#pragma once

#include <filesystem>
#include <pybind11/pybind11.h>

#include "beamquality.h"

namespace pyk {

/// What the measured-spectrum functions take from the module: the beam quality as its dict and
/// share/kestrane of the installation.
struct MeasuredHooks
{
    pybind11::dict (*qualityDict)(const calc::BeamQuality &);
    const std::filesystem::path &(*installedData)();
};

/// Adds MeasuredSpectrum, read_spectrum(), beam_quality() and fit() to the module.
void addMeasuredFunctions(pybind11::module_ &m, MeasuredHooks hooks);

} // namespace pyk
