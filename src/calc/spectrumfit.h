#pragma once

#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "beamquality.h"
#include "calculation.h"
#include "spectrumgrid.h"

namespace calc {

/// A condition a fit may vary.
enum class FitParameter
{
    AddedAluminium,     ///< mm, not below 0
    TubeVoltage,        ///< kV, 30 .. 150
    InherentFiltration, ///< mm of aluminium equivalent, not below 0
};

/// A fit parameter's names: kestrane-calc's (--fit-params), the key of its value in
/// kestrane-calc's outputs, and the Python module's (fit()'s params and the keys of its result).
struct FitParameterFacts
{
    FitParameter parameter;
    std::string_view name;
    std::string_view outputKey;
    std::string_view pythonName;
};

inline constexpr std::array<FitParameterFacts, 3> kFitParameters{{
    {.parameter = FitParameter::AddedAluminium,
     .name = "al",
     .outputKey = "added_al_mm",
     .pythonName = "al"},
    {.parameter = FitParameter::TubeVoltage, .name = "kv", .outputKey = "kv", .pythonName = "kv"},
    {.parameter = FitParameter::InherentFiltration,
     .name = "inherent",
     .outputKey = "inherent_al_mm",
     .pythonName = "inherent_al"},
}};

/// The row of `parameter`.
constexpr const FitParameterFacts &fitParameterFacts(FitParameter parameter)
{
    for (const FitParameterFacts &facts : kFitParameters) {
        if (facts.parameter == parameter) {
            return facts;
        }
    }
    return kFitParameters[0];
}

/// One value a fit found and its standard uncertainty.
struct FitValue
{
    FitParameter parameter;
    double value = 0;
    double uncertainty = 0;
    bool atBound = false; ///< held at the end of its range (its uncertainty then means little)
};

/// The outcome of `fitSpectrum`.
struct SpectrumFit
{
    Request request; ///< the conditions with the values found
    std::vector<FitValue> values;
    double scale = 0;         ///< measured counts per unit of the computed photon fluence
    double chiSquare = 0;     ///< sum of (measured - model)^2 / variance over the fitted channels
    int degreesOfFreedom = 0; ///< fitted channels minus the values found (scale included)
    double rmsResidual = 0;   ///< RMS of measured - model, relative to the measured maximum
    int firstChannel = 0;     ///< the fitted channels, first .. last
    int lastChannel = 0;
    int iterations = 0;
    std::vector<double> model; ///< the scaled model on the grid (index 0 unused)
    BeamQuality computed;      ///< of the fitted computed spectrum
    BeamQuality measured;      ///< of the measured spectrum
};

/// Finds the values of `parameters` (each at most once) that make the computed photon fluence of
/// `start` (its other conditions kept; the width taken from `measured`) closest to the measured
/// spectrum: weighted least squares over the channels the measurement covers, with a free
/// scale, variance max(m_i, 1e-3 max m) (Poisson counts; the floor keeps empty channels from
/// dominating), by Levenberg-Marquardt steps with central-difference derivatives, from `start`.
/// Uncertainties are the square roots of the covariance diagonal, (J^T W J)^-1 times the reduced
/// chi-square, so they do not depend on the measured spectrum's units. Values are held within
/// their ranges.
///
/// `tables` are the width's. Refused with `CalcError`: `BadInput` for no
/// parameters, both the added aluminium and the inherent filtration (both are aluminium: only
/// their sum can be found), fewer covered channels than values plus two, a table of another width;
/// whatever the calculation refuses for `start`.
SpectrumFit fitSpectrum(const GridSpectrum &measured, const Request &start,
                        std::span<const FitParameter> parameters, const Tables &tables);

} // namespace calc
