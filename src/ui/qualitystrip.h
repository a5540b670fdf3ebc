#pragma once

#include <optional>

#include <QColor>
#include <QFrame>
#include <QString>
#include <QStringList>

#include "beamquality.h"

class QLabel;

namespace calc {
struct CalcState;
}

namespace ui {

/// The brief conditions of a drawn curve, e.g. "100 kV 12° 定電圧 Al 2.5 mm", then each added
/// filter that is not 0: "+ Al 2 mm", "+ Cu 1 mm" and the material filters 1..ExtraFilterCount
/// as "+ <name> <thickness> mm" (`filterNames[k - 1]`, left out when missing). Reads the inputs
/// the calculation used (voltage in kV, angle in degrees, thicknesses in cm shown in mm).
QString briefConditions(const calc::CalcState &state, const QStringList &filterNames);

/// The strip's figures: "第1半価層 3.27 mmAl　第2半価層 5.11 mmAl　均等度 0.64　平均エネルギー
/// 48.1 keV　実効エネルギー 34.7 keV" (mm and homogeneity to 2 decimals, keV to 1), "—" for a
/// figure that is undefined; every figure "—" without a beam quality.
QString qualityFigures(const std::optional<calc::BeamQuality> &quality);

/// The strip's tooltip lines beyond the figures: the copper layers and homogeneity (mm to 3
/// decimals, as copper's layers are about a thirtieth of aluminium's) and the air-kerma-weighted
/// mean energy (keV to 1 decimal); "—" where undefined.
QString qualityDetails(const std::optional<calc::BeamQuality> &quality);

/// The beam-quality strip along the bottom of the main window: a swatch in the newest curve's
/// colour, its brief conditions on the first line and its beam quality on the second; the
/// tooltip adds the copper figures. Empty (no swatch, no text) until a spectrum is shown.
/// Conditions too long for the strip are elided at the end, and shown whole in the tooltip.
class QualityStrip final : public QFrame
{
    Q_OBJECT

public:
    explicit QualityStrip(QWidget *parent = nullptr);

    /// Shows a curve drawn in `colour`.
    void showSpectrum(const QColor &colour, const QString &conditions,
                      const std::optional<calc::BeamQuality> &quality);

    /// Back to empty.
    void clear();

    /// The conditions as set (not elided) and the figures line.
    QString conditions() const { return m_conditions; }

    QString figures() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elideConditions();

    QFrame *m_swatch = nullptr;
    QLabel *m_conditionsLabel = nullptr;
    QLabel *m_figuresLabel = nullptr;
    QString m_conditions;
};

} // namespace ui
