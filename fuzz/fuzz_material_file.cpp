// Material file reader over arbitrary text. A file is either refused with a `MaterialFormat`
// error naming it, or accepted with every promise of the reader kept; an accepted material is
// then tabulated at each channel width, and every coefficient of the grid must be a finite,
// positive number (the filtration takes exp(-mu * thickness) of it).
#include <cmath>
#include <cstdint>
#include <memory>

#include "calcerror.h"
#include "fuzzcheck.h"
#include "materialfile.h"

namespace {

void checkAccepted(const calc::MaterialFile &m)
{
    using fuzz::require;
    require(m.title.find_first_of("\r\n") == std::string::npos, "the title holds a line end");
    require(m.density > 0 && std::isfinite(m.density), "the density is not positive");
    require(!m.records.empty() && m.records.size() <= calc::kMaxMaterialRecords,
            "the record count is outside 1..120");
    require(m.records.front().energy <= 0.001, "the first energy is above 1 keV");
    require(m.records.back().energy > 0.15, "the last energy is not above 150 keV");
    for (std::size_t k = 0; k < m.records.size(); ++k) {
        const calc::MaterialRecord &r = m.records[k];
        require(r.energy > 0 && std::isfinite(r.energy), "an energy is not positive");
        require(k == 0 || r.energy >= m.records[k - 1].energy, "the energies decrease");
        const double mu = m.density * (r.c4 + (r.c3 + r.c2));
        require(mu > 0 && std::isfinite(mu), "a summed coefficient is not positive");
    }
}

void tabulate(const calc::MaterialFile &m, int widthMode)
{
    auto state = std::make_unique<calc::CalcState>();
    state->ChannelWidthMode = widthMode;
    const int n = calc::addMaterialFilter(*state, m, 1.0);
    fuzz::require(n == 1, "the first filter is not number 1");
    const int last = calc::channelCount(widthMode);
    for (int i = 1; i <= last; ++i) {
        const double mu = state->FilterMu[1][static_cast<std::size_t>(i)];
        if (!(mu > 0 && std::isfinite(mu))) {
            std::fprintf(stderr, "width %d channel %d: FilterMu = %.17g\n", widthMode, i, mu);
            fuzz::require(false, "a tabulated coefficient is not finite and positive");
        }
    }
    for (int i = last + 1; i < calc::kChannelSlots; ++i) {
        fuzz::require(state->FilterMu[1][static_cast<std::size_t>(i)] == 0,
                      "a channel above the grid was written");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    calc::MaterialFile material;
    try {
        material = calc::parseMaterialFile("fuzz.ele", fuzz::text(data, size));
    } catch (const calc::CalcError &e) {
        fuzz::require(e.kind() == calc::ErrorKind::MaterialFormat, "wrong error kind");
        fuzz::require(e.file() == "fuzz.ele", "the error does not name the file");
        return 0;
    }
    checkAccepted(material);
    for (int widthMode = 1; widthMode <= 3; ++widthMode) {
        tabulate(material, widthMode);
    }
    return 0;
}
