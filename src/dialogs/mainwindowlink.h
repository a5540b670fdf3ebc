#pragma once

#include <optional>
#include <string>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "channelwidth.h"

namespace calc {
struct MaterialFile;
}

namespace dialogs {

/// What the dialogs need of the main window. The main window implements it; tests use a fake.
/// The dialogs read the calculation state but never write it: what they change in it (the
/// material filters and the material title) goes through here to the window that owns it.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;

    /// Enables or disables the material filter command (`Command4`).
    virtual void setFilterCommandEnabled(bool enabled) = 0;
    /// The title line of the material file the filter dialog read last (`MaterialName`).
    virtual void materialTitleRead(const std::string &title) = 0;
    /// Sets `material`, `thicknessMm` thick, as the next material filter of the calculation
    /// state (`calc::addMaterialFilter`, which also makes its title `MaterialName`), writes its
    /// line into the filter list (`graph::printFilterLine`) and, once three are set, disables
    /// the material filter command. The caller has checked that fewer than three are set.
    virtual void addMaterialFilter(const calc::MaterialFile &material, double thicknessMm) = 0;
    /// The channel width caption (`Label12`), e.g. "0.5 keV/ch.".
    virtual QString channelWidthCaption() const = 0;
    /// The persistent image of the spectrum graph (`Picture3`), 909 x 469 pixels.
    virtual QImage graphImage() const = 0;
    /// The SHA-256 digest of the result file text the main window wrote last; empty before its
    /// first completed draw.
    virtual QByteArray resultFileDigest() const = 0;
    /// The channel width of the spectrum the window shows, the one its result file holds (the
    /// digest above); none while no spectrum is drawn: before the first completed draw, after
    /// a draw that failed and after the reset.
    virtual std::optional<calc::ChannelWidth> spectrumWidth() const = 0;
    /// True while a calculation runs (a dialog's OK is then not acted on).
    virtual bool calculationRunning() const = 0;
};

} // namespace dialogs
