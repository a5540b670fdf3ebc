#include "calcstate.h"

namespace calc {

CalcState &shared()
{
    static CalcState instance;
    return instance;
}

double channelWidth(int channelWidthMode)
{
    switch (channelWidthMode) {
    case 1:
        return 0.2;
    case 2:
        return 0.5;
    default:
        return 1.0;
    }
}

int channelsPerKeV(int channelWidthMode)
{
    switch (channelWidthMode) {
    case 1:
        return 5;
    case 2:
        return 2;
    default:
        return 1;
    }
}

int channelCount(int channelWidthMode)
{
    return 150 * channelsPerKeV(channelWidthMode);
}

void releaseMaterialFilters(CalcState &state)
{
    state.ExtraFilterCount = 0;
    for (int k = 1; k <= kMaxFilters; ++k) {
        for (int i = 1; i <= kMaxChannel; ++i) {
            state.FilterMu[k][i] = 0;
        }
    }
}

} // namespace calc
