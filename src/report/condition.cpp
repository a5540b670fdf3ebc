/*
 * Looks up output-format rows and turns a report Condition into the calculation's Request field by
 * field.
 */
#include "condition.h"

namespace report {

const FormatFacts &formatFacts(OutputFormat format)
{
    for (const FormatFacts &facts : kOutputFormats) {
        if (facts.format == format) {
            return facts;
        }
    }
    // A format without a row gets row 0, the Csv entry, so callers always receive a reference.
    return kOutputFormats[0];
}

bool isSourceFormat(OutputFormat format)
{
    return formatFacts(format).source;
}

calc::Request requestOf(const Condition &condition)
{
    calc::Request request;
    request.kv = condition.kv;
    request.angleDeg = condition.angle;
    request.inherentAlMm = condition.inherentMm;
    // The aluminium as typed; targetAlMm is left out.
    request.addedAlMm = condition.alMm;
    request.addedCuMm = condition.cuMm;
    request.waveform = condition.waveform;
    request.width = condition.width;
    for (const FilterOption &f : condition.filters) {
        // The filters as the window sets them: interpolated on the grid of the width.
        request.filters.push_back({{}, f.thicknessMm, condition.width});
    }
    return request;
}

} // namespace report
