#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace graph {
class Surface;
}

namespace dialogs {

/// What the dialogs need of the main window. The main window implements it; tests use a fake.
class MainWindowLink
{
public:
    virtual ~MainWindowLink() = default;

    /// The filter list picture box (`Picture1`), user units of 16.500076 x 16.875069 twips.
    virtual graph::Surface &filterList() = 0;
    /// Enables or disables the material filter command (`Command4`).
    virtual void setFilterCommandEnabled(bool enabled) = 0;
    /// Material filter `n` (1..3) has been set, from the material titled `title`.
    virtual void materialFilterAdded(int n, const QString &title) = 0;
    /// The channel width caption (`Label12`), e.g. "0.5 keV/ch.".
    virtual QString channelWidthCaption() const = 0;
    /// The persistent image of the spectrum graph (`Picture3`), 909 x 469 pixels.
    virtual QImage graphImage() const = 0;
    /// The SHA-256 digest of the result file text the main window wrote last; empty before its
    /// first completed draw.
    virtual QByteArray resultFileDigest() const = 0;
    /// True while a calculation runs (a dialog's OK is then not acted on).
    virtual bool calculationRunning() const = 0;
};

} // namespace dialogs
