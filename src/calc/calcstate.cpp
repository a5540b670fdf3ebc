#include "calcstate.h"

#include "channelwidth.h"

namespace calc {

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
