#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "beamquality.h"
#include "calcstate.h"
#include "calculation.h"
#include "materialfile.h"

namespace web {

/// A material filter as the page holds it: the file's name and whole text (a shipped file or
/// one the user picked) and the thickness in mm.
struct FilterChoice
{
    std::string name;
    std::string text;
    double mm = 0;
};

/// Everything the page chooses for one spectrum, thicknesses in mm as typed.
struct Request
{
    double kv = 100;
    double angle = 12;
    double inherentMm = 2.5;
    double alMm = 0;
    double cuMm = 0;
    calc::Waveform waveform = calc::Waveform::ConstantPotential;
    calc::ChannelWidth width = calc::ChannelWidth::Medium;
    calc::Quantity quantity = calc::Quantity::PhotonFluence;
    std::vector<FilterChoice> filters; ///< at most three
};

/// The attenuation tables of the three widths, read once from the files built into the module
/// (their folder is `dataFolder`) and kept for every later spectrum of that width.
class Tables final
{
public:
    explicit Tables(std::string dataFolder);

    /// The tables of `width`, read on first use. Throws `calc::CalcError` as the reader does.
    const calc::Tables &of(calc::ChannelWidth width);

    const std::string &dataFolder() const { return m_folder; }

private:
    std::string m_folder;
    std::array<std::optional<calc::Tables>, 3> m_read;
};

/// The calculation's request of the page's `request`: every material filter read and
/// tabulated on the request's own width, as kestrane-calc sets them. Throws `calc::CalcError`
/// for a material file the reader refuses.
calc::Request coreRequest(const Request &request);

/// What one spectrum gives beside the graph's state it leaves: the filtered photon fluence
/// relative to its maximum, the quantity shown relative to its own maximum (channels 1 .. C),
/// the beam quality of the fluence and the text of the spectrum result file (what the data
/// export reads).
struct Figures
{
    calc::ChannelArray photonFluence{};
    std::vector<double> values;
    calc::BeamQuality quality;
    std::string resultText;
};

/// The one door of the page into the calculation: the spectrum of `request` computed and laid
/// into `state` for the graph (the quantity shown and its scale; `state` keeps the page's
/// reference mode between spectra, as the window's state does). Writes no file. Throws
/// `calc::CalcError` with `state` unchanged.
Figures computeSpectrum(const Request &request, calc::CalcState &state, Tables &tables);

/// The material file `text` read and checked as the calculation reads it (`name` in messages).
/// Throws `calc::CalcError`.
calc::MaterialFile readMaterial(const std::string &name, const std::string &text);

} // namespace web
