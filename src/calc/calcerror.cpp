/*
 * Builds the message text of `CalcError` and gives each `Field` the English words that the
 * readers' details use. `compose` joins the file, the line and the detail into the text that
 * `what()` returns. The constructor keeps the same pieces apart, together with the kind and the
 * facts, so a front end can word the error itself.
 */
#include "calcerror.h"

namespace calc {

namespace {

std::string compose(const std::string &file, int line, const std::string &detail)
{
    std::string text;
    if (!file.empty()) {
        text += file;
        if (line > 0) {
            text += ":" + std::to_string(line);
        }
        text += ": ";
    }
    return text + detail;
}

} // namespace

// The base class is built first, so `compose` reads `file` before `m_file` moves it; moving the
// file into the base initialiser would leave the message without it. The detail is copied, not
// moved, because `compose` and `m_detail` both need it.
CalcError::CalcError(ErrorKind kind, std::string file, int line, const std::string &detail,
                     ErrorFacts facts)
    : std::runtime_error(compose(file, line, detail))
    , m_kind(kind)
    , m_file(std::move(file))
    , m_line(line)
    , m_detail(detail)
    , m_facts(std::move(facts))
{}

const char *fieldText(Field field)
{
    switch (field) {
    case Field::None:
        return "";
    case Field::HeaderLine:
        return "the header line";
    case Field::TableRow:
        return "a table row";
    case Field::TableEnergy:
        return "the energy of a table row";
    case Field::TungstenCoefficient:
        return "the tungsten coefficient";
    case Field::AluminiumCoefficient:
        return "the aluminium coefficient";
    case Field::CopperCoefficient:
        return "the copper coefficient";
    case Field::AirCoefficient:
        return "the air coefficient";
    case Field::TitleLine:
        return "the title line";
    case Field::Density:
        return "the density";
    case Field::RecordCount:
        return "the record count";
    case Field::RecordEnergy:
        return "the energy of a record";
    case Field::CoherentCoefficient:
        return "the coherent coefficient";
    case Field::IncoherentCoefficient:
        return "the incoherent coefficient";
    case Field::PhotoelectricCoefficient:
        return "the photoelectric coefficient";
    case Field::FirstPairCoefficient:
        return "the first pair-production coefficient";
    case Field::SecondPairCoefficient:
        return "the second pair-production coefficient";
    case Field::SpectrumLineEnergy:
        return "the energy of a spectrum line";
    case Field::SpectrumLineValue:
        return "the value of a spectrum line";
    case Field::LiveTime:
        return "the live time";
    case Field::RealTime:
        return "the real time";
    case Field::CalibrationChannel:
        return "the channel of a calibration point";
    case Field::CalibrationEnergy:
        return "the energy of a calibration point";
    case Field::FirstChannel:
        return "the first channel";
    case Field::LastChannel:
        return "the last channel";
    case Field::CalibrationCoefficient:
        return "a calibration coefficient";
    case Field::CoefficientCount:
        return "the number of coefficients";
    case Field::Energy:
        return "an energy";
    case Field::Count:
        return "a count";
    case Field::TubeVoltage:
        return "the tube voltage";
    case Field::TargetAngle:
        return "the target angle";
    case Field::InherentFiltration:
        return "the inherent filtration";
    case Field::AddedAluminium:
        return "the added aluminium filter";
    case Field::AddedCopper:
        return "the added copper filter";
    case Field::FilterThickness:
        return "a material filter thickness";
    case Field::MaterialFilters:
        return "the material filters";
    }
    // Reached only for a value outside the listed enumerators, which gives the same empty text as
    // `Field::None`.
    return "";
}

} // namespace calc
