#pragma once

#include <optional>
#include <stdexcept>

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "calcstate.h"
#include "filterlist.h"
#include "mainwindowlink.h"
#include "materialfile.h"
#include "recordingsurface.h"

namespace testsupport {

/// The main window as the dialogs see it: a command enable flag that remembers every change, the
/// filters handed to it (set into `state` and their lines written into a recording filter list,
/// as the main window does with its own), a fixed channel width caption and graph image.
class FakeMainWindow final : public dialogs::MainWindowLink
{
public:
    void setFilterCommandEnabled(bool enabled) override { filterCommandChanges.append(enabled); }

    void materialTitleRead(const std::string &title) override
    {
        requireState().MaterialName = title;
    }

    void addMaterialFilter(const calc::MaterialFile &material, double thicknessMm) override
    {
        const int n = calc::addMaterialFilter(requireState(), material, thicknessMm);
        filtersAdded.append(
            QStringLiteral("%1 %2").arg(n).arg(QString::fromStdString(material.title)));
        thicknessesAdded.append(thicknessMm);
        graph::printFilterLine(surface, requireState(), n);
        if (n >= calc::kMaxFilters) {
            filterCommandChanges.append(false);
        }
    }

    QString channelWidthCaption() const override { return caption; }

    QImage graphImage() const override { return image; }

    QByteArray resultFileDigest() const override { return digest; }

    std::optional<calc::ChannelWidth> spectrumWidth() const override
    {
        return digest.isEmpty() ? std::nullopt : std::optional(width);
    }

    bool calculationRunning() const override { return running; }

    calc::CalcState &requireState()
    {
        if (state == nullptr) {
            throw std::logic_error("FakeMainWindow: the test gave no state to write filters into");
        }
        return *state;
    }

    /// The calculation state the main window owns; the material filter tests set it.
    calc::CalcState *state = nullptr;
    graph::RecordingSurface surface;
    QList<bool> filterCommandChanges;
    QStringList filtersAdded;       ///< "n title" of each filter set
    QList<double> thicknessesAdded; ///< the thickness in mm handed with each
    QString caption = QStringLiteral("0.5 keV/ch.");
    QImage image;
    bool running = false;
    /// The digest of the result file "the window" wrote last (empty: none written).
    QByteArray digest;
    /// The channel width of the spectrum "the window" shows while the digest is not empty.
    calc::ChannelWidth width = calc::ChannelWidth::Medium;
};

} // namespace testsupport
