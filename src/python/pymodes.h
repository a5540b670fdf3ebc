#pragma once

#include <string>

#include "channelwidth.h"

namespace pyk {

/// The waveform the module's `waveform=` names ("cp", "3p12", "1p", from the calculation's
/// table). Raises ValueError naming the argument and the names it takes.
calc::Waveform waveformNamed(const std::string &name);

/// The channel width the module's `width=` gives in keV (0.2, 0.5, 1.0, from the width table).
/// Raises ValueError naming the argument and the widths it takes.
calc::ChannelWidth widthOf(double keV);

} // namespace pyk
