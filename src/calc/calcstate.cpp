/*
 * Resets the material-filter rows and applies the reference-scale rule to a `CalcState`.
 */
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

void applyReference(CalcState &state)
{
    // `Next` takes this spectrum's maximum once; later spectra are scaled to it.
    if (state.ReferenceMode == Reference::Next) {
        state.ReferenceMax = state.SpectrumMax;
        state.ReferenceMode = Reference::Fixed;
    } else if (state.ReferenceMode == Reference::Fixed) {
        state.SpectrumMax = state.ReferenceMax;
    }
}

} // namespace calc
