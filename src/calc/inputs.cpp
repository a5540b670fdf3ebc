/*
 * Moves settings between Inputs and CalcState: materialFiltersOf copies the filter block out of a
 * state, and applyInputs writes all the inputs into one.
 */
#include "inputs.h"

namespace calc {

MaterialFilters materialFiltersOf(const CalcState &state)
{
    MaterialFilters filters;
    filters.count = state.ExtraFilterCount;
    filters.mu = state.FilterMu;
    filters.thicknessCm = state.FilterThickness;
    return filters;
}

void applyInputs(const Inputs &inputs, CalcState &state)
{
    state.TubeVoltage = inputs.tubeVoltage;
    state.TargetAngle = inputs.targetAngle;
    // These thicknesses arrive in mm and are stored in cm (2.5 mm becomes 0.25 cm); the filter
    // thicknesses are already in cm and are copied unchanged.
    state.InherentFilterAl = cmFromMm(inputs.inherentFilterAlMm);
    state.AddedFilterAl = cmFromMm(inputs.addedFilterAlMm);
    state.AddedFilterCu = cmFromMm(inputs.addedFilterCuMm);
    state.RectifierMode = inputs.waveform;
    state.ChannelWidthMode = inputs.width;
    state.QuantityMode = inputs.quantity;
    state.ExtraFilterCount = inputs.filters.count;
    state.FilterMu = inputs.filters.mu;
    state.FilterThickness = inputs.filters.thicknessCm;
}

} // namespace calc
