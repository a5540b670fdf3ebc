// Spectrum result file reader over arbitrary text, for the channel counts of the three widths:
// either exactly `count` finite values or a `ResultFormat` error naming the file and a line.
#include <cmath>
#include <cstdint>

#include "calcerror.h"
#include "fuzzcheck.h"
#include "resultfile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::text(data, size);
    for (int count : {3, 150, 300, 750}) {
        try {
            const std::vector<double> values = calc::parseResultValues("B_SPCTL.temp", text, count);
            fuzz::require(values.size() == static_cast<std::size_t>(count), "wrong value count");
            for (double v : values) {
                fuzz::require(std::isfinite(v), "a value is not finite");
            }
        } catch (const calc::CalcError &e) {
            fuzz::require(e.kind() == calc::ErrorKind::ResultFormat, "wrong error kind");
            fuzz::require(e.file() == "B_SPCTL.temp", "the error does not name the file");
            fuzz::require(e.line() >= 1, "the error names no line");
        }
    }
    return 0;
}
