#include "condition.h"

namespace report {

const FormatFacts &formatFacts(OutputFormat format)
{
    for (const FormatFacts &facts : kOutputFormats) {
        if (facts.format == format) {
            return facts;
        }
    }
    return kOutputFormats[0];
}

bool isSourceFormat(OutputFormat format)
{
    return formatFacts(format).source;
}

} // namespace report
