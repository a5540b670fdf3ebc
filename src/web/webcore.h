#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "beamquality.h"
#include "calcstate.h"
#include "calculation.h"
#include "condition.h"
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

/// Everything the page chooses for one spectrum, thicknesses in mm as typed, with the
/// calculation's defaults (the main window's).
struct Request
{
    double kv = calc::Request().kv;
    double angle = calc::Request().angleDeg;
    double inherentMm = calc::Request().inherentAlMm;
    double alMm = calc::Request().addedAlMm;
    double cuMm = calc::Request().addedCuMm;
    calc::Waveform waveform = calc::Request().waveform;
    calc::ChannelWidth width = calc::Request().width;
    calc::Quantity quantity = calc::Quantity::PhotonFluence;
    std::vector<FilterChoice> filters; ///< at most three
};

/// The attenuation tables of the three widths, read once from the files built into the module
/// (their folder is `dataFolder`) and kept for every later spectrum of that width; and the tube
/// output of the last spectrum, which the next one reuses when only its filtration differs.
class Tables final
{
public:
    explicit Tables(std::string dataFolder);

    /// The tables of `width`, read on first use. Throws `calc::CalcError` as the reader does.
    const calc::Tables &of(calc::ChannelWidth width);

    /// The tube output of `request` (its voltage, angle, waveform and width), computed or the
    /// last one when those are the same. Refused with `calc::CalcError` as
    /// `calc::computeTubeOutput` refuses, before anything is reused.
    const calc::TubeOutput &tubeOutput(const calc::Request &request);

    const std::string &dataFolder() const { return m_folder; }

private:
    std::string m_folder;
    std::array<std::optional<calc::Tables>, 3> m_read;
    std::unique_ptr<calc::TubeOutput> m_output; ///< the last tube output (large: on the heap)
    double m_outputAngle = 0;                   ///< the angle it was computed for
    calc::Waveform m_outputWaveform{};          ///< and the waveform
};

/// The calculation's request of the page's `request`: every material filter read and
/// tabulated on the request's own width, as kestrane-calc sets them. Throws `calc::CalcError`
/// for a material file the reader refuses.
calc::Request coreRequest(const Request &request);

/// What one spectrum gives beside the graph's state it leaves: its conditions as kestrane-calc's
/// writers name them, the photon fluence and the quantity shown (each with its maximum, as the
/// writers take them, and relative to that maximum over channels 1 .. C) and the beam quality of
/// the fluence.
struct Figures
{
    report::Condition condition;
    calc::QuantityValues fluence;
    calc::QuantityValues shown;
    std::vector<double> relativeFluence;
    std::vector<double> values;
    calc::BeamQuality quality;
};

/// The page's door into the calculation, in two parts. First the photon fluence of `request`,
/// every material filter tabulated on the request's width: the part that takes time (the page's
/// worker runs it). Writes no file. Throws `calc::CalcError`.
calc::Spectrum spectrumOf(const Request &request, Tables &tables);

/// Then the figures of `spectrum`, the photon fluence `spectrumOf(request)` gave (in this module or
/// another instance of it), laid into `state` for the graph (the quantity shown and its scale;
/// `state` keeps the page's reference mode between spectra, as the window's state does). Throws
/// `calc::CalcError` (`BadInput` for a spectrum of another width or voltage) with `state`
/// unchanged.
Figures figuresOf(const Request &request, const calc::Spectrum &spectrum, calc::CalcState &state,
                  Tables &tables);

/// The material file `text` read and checked as the calculation reads it (`name` in messages).
/// Throws `calc::CalcError`.
calc::MaterialFile readMaterial(const std::string &name, const std::string &text);

} // namespace web
