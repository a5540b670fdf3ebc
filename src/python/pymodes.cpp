/*
 * Maps the Python module's waveform= and width= arguments to calculation values by scanning their
 * fact tables, returning the first match.
 */
#include "pymodes.h"

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace pyk {

calc::Waveform waveformNamed(const std::string &name)
{
    std::string names;
    for (const calc::WaveformFacts &facts : calc::kWaveformFacts) {
        if (name == facts.name) {
            return facts.waveform;
        }
        // Built only while scanning, so a miss lists every entry, comma-separated.
        names += (names.empty() ? "" : ",") + std::string(facts.name);
    }
    throw py::value_error("waveform: " + name + " not in {" + names + "}");
}

calc::ChannelWidth widthOf(double keV)
{
    std::string widths;
    for (const calc::WidthFacts &facts : calc::kWidthFacts) {
        // Exact double comparison: only a value equal to the table's keVPerChannel matches.
        if (keV == facts.keVPerChannel) {
            return facts.width;
        }
        widths += (widths.empty() ? "" : ",") + std::string(facts.shortKeV);
    }
    throw py::value_error("width: " + py::repr(py::float_(keV)).cast<std::string>() + " not in {" +
                          widths + "}");
}

} // namespace pyk
