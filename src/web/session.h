#pragma once

#include <memory>
#include <string>
#include <vector>

#include "calcerror.h"
#include "calcstate.h"
#include "canvassurface.h"
#include "cursorreadout.h"
#include "webcore.h"

namespace web {

/// A shipped material file: its name in the data folder and its title line.
struct MaterialEntry
{
    std::string name;
    std::string title;
};

/// One spectrum drawn by the page, as it is listed.
struct Curve
{
    Request request;
    int color = 0;
    std::vector<double> values; ///< the quantity shown, channels 1 .. C, relative to its maximum
    Figures figures;
};

/// The page's counterpart of the main window's state: the calculation state (reference mode,
/// last spectrum), the cursor, the graph drawn on a `CanvasSurface` and the curves drawn since the
/// last reset. Every operation leaves its drawing in `surface()` for the page to replay.
class Session final
{
public:
    explicit Session(std::string dataFolder);

    /// The empty graph for `quantity`: no spectrum, no reference, the cursor off.
    void reset(calc::Quantity quantity);

    /// The new vertical-axis title of the empty graph.
    void retitle(calc::Quantity quantity);

    /// Computes and draws the spectrum of `request` in `color` (a palette index), labelled with
    /// its width's caption; `takeReference` makes it the reference scale of the graph. Throws
    /// `calc::CalcError` (nothing drawn, the state and curves unchanged, a reference request
    /// kept as the window keeps it).
    const Curve &draw(const Request &request, int color, bool takeReference);

    /// The photon fluence of `request` alone, nothing drawn (what the page's worker computes for
    /// `drawComputed` of the page's own session). Throws `calc::CalcError`.
    calc::Spectrum compute(const Request &request);

    /// `draw` with the spectrum `compute(request)` gave, here or in another session. Throws
    /// `calc::CalcError` as `draw` for a spectrum of other conditions.
    const Curve &drawComputed(const Request &request, const calc::Spectrum &spectrum, int color,
                              bool takeReference);

    /// The next spectrum drawn becomes the graph's reference scale (what `draw` with
    /// `takeReference` does first, kept when the calculation then refuses).
    void requestReference();

    /// The cursor after a pointer move to (x, y) user units, or after an arrow key.
    graph::CursorView pointer(double x, double y);
    graph::CursorView key(graph::CursorKey key);

    /// The data export text of the last spectrum in the given choices (as the export dialog saves
    /// it); empty without a spectrum.
    std::string exportText(int separator, int unit, int normalisation, int energyForm,
                           int valueForm) const;

    /// The last spectrum written as kestrane-calc writes it for its conditions in `format` (a
    /// name of its --format: "csv", "json", "table", "quality" of the quantity shown, or the
    /// photon fluence's Monte Carlo source "mcnp", "egsnrc", "geant4", "phits"), byte for byte;
    /// empty without a spectrum or for another format.
    std::string reportText(const std::string &format) const;

    /// Filter choices of shipped files read from the data folder; a bare name only.
    FilterChoice shippedFilter(const std::string &name, double mm) const;

    std::vector<MaterialEntry> materials() const;

    const std::vector<Curve> &curves() const { return m_curves; }

    CanvasSurface &surface() { return m_surface; }

private:
    const Curve &plot(const Request &request, const calc::Spectrum &spectrum, int color);

    Tables m_tables;
    std::unique_ptr<calc::CalcState> m_state;
    graph::CursorState m_cursor;
    double m_factor = 1;
    CanvasSurface m_surface;
    std::vector<Curve> m_curves;
};

} // namespace web
