// Attenuation table reader over arbitrary text: every layout the calculation uses, plus short
// layouts so that accepted tables are reached often. A table is either read whole, with finite
// coefficients in exactly the channels of the layout, or refused with a `TableFormat` error
// naming the table; nothing else may escape.
#include <cmath>
#include <cstdint>

#include "attenuationtable.h"
#include "calcerror.h"
#include "fuzzcheck.h"

namespace {

void readWith(std::string_view text, const calc::TableLayout &layout)
{
    try {
        const calc::AttenuationColumns c = calc::parseAttenuationTable("MUsXX.dat", text, layout);
        for (int i = 0; i < calc::kChannelSlots; ++i) {
            const auto k = static_cast<std::size_t>(i);
            const bool filled = i >= 1 && i <= layout.records;
            for (const calc::ChannelArray *column :
                 {&c.tungsten, &c.aluminium, &c.copper, &c.air}) {
                fuzz::require(std::isfinite((*column)[k]), "a coefficient is not finite");
                fuzz::require(filled || (*column)[k] == 0, "a channel outside the layout was set");
            }
        }
    } catch (const calc::CalcError &e) {
        fuzz::require(e.kind() == calc::ErrorKind::TableFormat, "wrong error kind");
        fuzz::require(e.file() == "MUsXX.dat", "the error does not name the table");
        fuzz::require(e.line() >= 1, "the error names no line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view text = fuzz::text(data, size);
    for (int mode = 1; mode <= 3; ++mode) {
        readWith(text, calc::tableLayout(mode));
    }
    readWith(text, {"short", 3, false});
    readWith(text, {"short", 3, true});
    return 0;
}
