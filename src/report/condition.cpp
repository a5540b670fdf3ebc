#include "condition.h"

namespace report {

bool isSourceFormat(OutputFormat format)
{
    return format == OutputFormat::Mcnp || format == OutputFormat::Egsnrc ||
           format == OutputFormat::Geant4 || format == OutputFormat::Phits;
}

std::string quantityName(calc::Quantity quantity)
{
    for (const QuantityName &q : kQuantityNames) {
        if (q.quantity == quantity) {
            return q.name;
        }
    }
    return kQuantityNames[0].name;
}

std::string waveformName(calc::Waveform waveform)
{
    return std::string(calc::waveformName(waveform));
}

std::string widthName(calc::ChannelWidth width)
{
    return std::string(calc::widthFacts(width).shortKeV);
}

} // namespace report
