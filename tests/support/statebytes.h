#pragma once

#include <string>

#include "calcstate.h"

namespace testsupport {

/// Every field of a calculation record as its bytes, in declaration order: two records give the
/// same text exactly when they are byte for byte alike (a NaN, a -0.0 and every unused slot
/// included).
inline std::string stateBytes(const calc::CalcState &s)
{
    std::string bytes;
    const auto add = [&bytes](const auto &field) {
        bytes.append(reinterpret_cast<const char *>(&field), sizeof field);
    };
    add(s.TubeVoltage);
    add(s.TargetAngle);
    add(s.InherentFilterAl);
    add(s.AddedFilterAl);
    add(s.AddedFilterCu);
    add(s.ChannelWidthMode);
    add(s.RectifierMode);
    add(s.QuantityMode);
    add(s.ReferenceMode);
    add(s.ReferenceMax);
    add(s.SpectrumMax);
    add(s.ExtraFilterCount);
    bytes += s.MaterialName + '\n';
    add(s.Spectrum);
    add(s.StepSpectrum);
    add(s.MuTungsten);
    add(s.MuAluminium);
    add(s.MuCopper);
    add(s.MuEnAir);
    add(s.FilterMu);
    add(s.FilterThickness);
    return bytes;
}

} // namespace testsupport
