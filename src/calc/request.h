#pragma once

#include <vector>

#include "channelwidth.h"
#include "materialfile.h"

namespace calc {

/// One material filter of a request: the material file read whole, its thickness, and the
/// channel width whose grid its coefficients are interpolated on (the width in force when the
/// window's filter dialog set it; the request's own width for kestrane-calc and Python).
struct FilterRequest
{
    MaterialFile material;
    double mm = 0;
    ChannelWidth gridWidth = ChannelWidth::Medium;
};

/// Everything a caller chooses for one spectrum, in the units people type (kV, degrees, mm),
/// with the defaults of the main window. The quantity shown is not part of it: every spectrum is
/// a photon fluence, and `quantityValues` gives the other two.
struct Request
{
    double kv = 100;           ///< peak tube voltage, 30 .. 150 kV
    double angleDeg = 12;      ///< target angle, strictly between 0 and 90 degrees
    double inherentAlMm = 2.5; ///< inherent filtration, mm of aluminium equivalent, >= 0
    double addedAlMm = 0;      ///< added aluminium, mm, >= 0
    double addedCuMm = 0;      ///< added copper, mm, >= 0
    Waveform waveform = Waveform::ConstantPotential;
    ChannelWidth width = ChannelWidth::Medium;
    std::vector<FilterRequest> filters; ///< 0 .. 3, applied as the window applies them
};

} // namespace calc
