#include "calcstate.h"

#include "channelwidth.h"

namespace calc {

double channelWidth(int channelWidthMode)
{
    return widthFacts(channelWidthMode).keVPerChannel;
}

int channelsPerKeV(int channelWidthMode)
{
    return widthFacts(channelWidthMode).channelsPerKeV;
}

int channelCount(int channelWidthMode)
{
    return widthFacts(channelWidthMode).channelCount;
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
