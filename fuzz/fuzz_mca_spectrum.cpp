// The Amptek MCA spectrum reader over arbitrary text (the first byte chooses the reading options);
// see spectrumcheck.h for what an accepted or refused file must satisfy.
#include "spectrumcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return fuzz::checkReader(data, size, calc::parseMcaSpectrum);
}
