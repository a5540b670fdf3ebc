#include "spectrumcalc.h"

#include <cmath>
#include <memory>
#include <string>

#include "attenuationtable.h"
#include "calcerror.h"
#include "calculation.h"
#include "filtration.h"
#include "inputs.h"
#include "resultfile.h"
#include "tubeoutput.h"
#include "tubeoutputfast.h"

namespace calc {

namespace {

void requireFinite(double value, const char *what)
{
    if (!std::isfinite(value)) {
        throw CalcError(ErrorKind::BadInput, "", 0, std::string(what) + " is not a finite number");
    }
}

/// Refuses inputs the model cannot compute with, before anything is read or written.
double checkedCotangent(const CalcState &state)
{
    requireFinite(state.TubeVoltage, "the tube voltage");
    if (!(state.TubeVoltage > 0 && state.TubeVoltage <= 150)) {
        throw CalcError(ErrorKind::BadInput, "", 0,
                        "the tube voltage must be above 0 and at most 150 kV");
    }
    requireFinite(state.TargetAngle, "the target angle");
    requireFinite(state.InherentFilterAl, "the inherent filtration");
    requireFinite(state.AddedFilterAl, "the added aluminium filter");
    requireFinite(state.AddedFilterCu, "the added copper filter");
    if (state.ExtraFilterCount != 0) {
        for (int k = 1; k <= kMaxFilters; ++k) {
            requireFinite(state.FilterThickness[static_cast<std::size_t>(k)],
                          "a material filter thickness");
        }
    }
    // The anode face makes an angle strictly between 0 and 90 degrees with the beam; outside
    // it the cotangent is not positive (the target absorbs nothing or the exponent grows without
    // bound) or, at 200 degrees and the like, positive for a geometry that does not exist. The
    // rounded pi of `targetCotangent` leaves 90 degrees itself a tiny positive cotangent, so the
    // angle is checked, not only its cotangent.
    const double cot = targetCotangent(state.TargetAngle);
    if (!(state.TargetAngle > 0 && state.TargetAngle < 90 && cot > 0 && std::isfinite(cot))) {
        throw CalcError(ErrorKind::BadAngle, "", 0,
                        "the target angle must lie strictly between 0 and 90 degrees (its "
                        "cotangent must be positive)");
    }
    return cot;
}

/// Stages 1 to 5 (up to the result file) on `state`, where anything may be refused. Stage 1
/// reads the table of the width unless `context.table` holds it already.
void computeSpectrum(CalcState &state, const CalcContext &context, ChannelWidth width)
{
    const double cot = checkedCotangent(state);

    // Stage 1: the attenuation table of the width, read whole before anything changes.
    const TableLayout layout = tableLayout(width);
    if (context.table != nullptr) {
        if (!readWithLayout(*context.table, layout)) {
            const char *readName = context.table->layout.fileName;
            throw CalcError(ErrorKind::BadInput, readName != nullptr ? readName : "", 0,
                            "the attenuation table given was not read as the " +
                                std::string(widthFacts(width).caption) + " table (" +
                                layout.fileName + ", " + std::to_string(layout.records) + " rows)");
        }
        storeAttenuationTable(state, *context.table, layout.records);
    } else {
        storeAttenuationTable(
            state, readAttenuationTable(attenuationTablePath(width, context.dataDir), layout),
            layout.records);
    }

    // Stage 2.
    const int count = channelCount(width);
    for (int i = 1; i <= count; ++i) {
        state.Spectrum[static_cast<std::size_t>(i)] = 0;
    }

    // Stages 3 and 4: tube output, filtration, photon fluence and its maximum.
    computeTubeOutput(state, cot, width);
    applyFiltration(state, width);
    const double maximum = spectrumMaximum(state, width);
    if (maximum == 0) {
        throw CalcError(ErrorKind::AllFiltered, "", 0,
                        "the filters absorb the whole spectrum: every channel is 0");
    }
    if (!std::isfinite(maximum)) {
        throw CalcError(ErrorKind::Overflow, "", 0,
                        "the spectrum is not finite (a negative thickness too large?)");
    }
    state.SpectrumMax = maximum;

    // Stage 5: the result file, the photon fluence for the caller, then the one yield to the
    // window system.
    if (context.writeResultFile) {
        writeFileAtomically(context.resultFile, resultFileText(state, width),
                            ErrorKind::ResultWrite);
    }
}

/// The stages after the result file, which refuse nothing: the photon fluence for the caller,
/// the one yield to the window system, quantity conversion and reference scale, plot.
void finishSpectrum(CalcState &state, const CalcContext &context, ChannelWidth width)
{
    if (context.fluence) {
        context.fluence(state);
    }
    if (context.yield) {
        context.yield();
    }

    // Stages 6 and 7.
    convertQuantity(state, width);
    if (context.plot) {
        context.plot(state);
    }
}

/// Runs the calculation of width `width` for `state`, with `inputs` in force when given. Every
/// stage that may refuse works on a copy; `state` is replaced by it only when none refused.
void runCalculation(CalcState &state, const CalcContext &context, ChannelWidth width,
                    const Inputs *inputs = nullptr)
{
    // The state is large (several thousand doubles): keep the copy off the stack.
    auto work = std::make_unique<CalcState>(state);
    if (inputs != nullptr) {
        applyInputs(*inputs, *work);
    }
    computeSpectrum(*work, context, width);
    state = std::move(*work);
    finishSpectrum(state, context, width);
}

} // namespace

void CalcSpectrum02(CalcState &state, const CalcContext &context)
{
    runCalculation(state, context, ChannelWidth::Fine);
}

void CalcSpectrum05(CalcState &state, const CalcContext &context)
{
    runCalculation(state, context, ChannelWidth::Medium);
}

void CalcSpectrum10(CalcState &state, const CalcContext &context)
{
    runCalculation(state, context, ChannelWidth::Coarse);
}

void calculate(const Inputs &inputs, CalcState &state, const CalcContext &context)
{
    runCalculation(state, context, widthFacts(inputs.width).width, &inputs);
}

void calcSpectrum(CalcState &state, const CalcContext &context)
{
    if (state.ChannelWidthMode == ChannelWidth::Fine) {
        CalcSpectrum02(state, context);
    } else if (state.ChannelWidthMode == ChannelWidth::Medium) {
        CalcSpectrum05(state, context);
    } else {
        CalcSpectrum10(state, context);
    }
}

} // namespace calc
