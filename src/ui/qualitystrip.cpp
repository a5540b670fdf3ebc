/*
 * Builds the beam-quality strip's texts and shows them. Tables of figures, each with a caption, a
 * rounding pattern and a unit, go through stripFigure, which looks the value up and writes "—"
 * when it is absent. qualityFigures builds the second line from them, and qualityDetails the
 * tooltip's extra lines. briefConditions turns a calculation state into the conditions line. The
 * widget keeps the conditions whole in m_conditions and elides a copy to the label's width on each
 * show and resize.
 */
#include "qualitystrip.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>

#include "calcstate.h"
#include "inputs.h"
#include "numberformat.h"
#include "qualityfigures.h"

namespace ui {

namespace {

/// The space between two figures: an ideographic space in Japanese.
QString gap()
{
    // Translatable, so another language can put its own separator between figures.
    return QualityStrip::tr("　", "space between figures");
}

const QString kUndefined = QStringLiteral("—");

/// A figure as "<name> <value><unit>", the value by `pattern`; "<name> —" when undefined.
QString figure(const QString &name, const std::optional<double> &value, const char *pattern,
               const QString &unit)
{
    // With no value the caption stays and the unit is dropped, e.g. "均等度 —".
    if (!value) {
        return name + QLatin1Char(' ') + kUndefined;
    }
    // The unit carries its own leading space, so a unitless figure such as homogeneity ends right
    // after its number.
    return name + QLatin1Char(' ') + QString::fromStdString(calc::formatPattern(*value, pattern)) +
           unit;
}

QString plain(double value)
{
    return QString::fromStdString(calc::plainNumber(value));
}

/// The waveforms' captions (source texts in the context "ui::QualityStrip"), by their numbers.
constexpr const char *kRectifierNames[] = {
    QT_TRANSLATE_NOOP("ui::QualityStrip", "定電圧"),
    QT_TRANSLATE_NOOP("ui::QualityStrip", "三相12ピーク"),
    QT_TRANSLATE_NOOP("ui::QualityStrip", "単相全波"),
};

QString rectifierName(calc::Waveform waveform)
{
    // The caption index is the mode number of the waveform that waveformFacts reports, minus one:
    // mode 1 reads 定電圧, mode 3 単相全波.
    return QualityStrip::tr(
        kRectifierNames[calc::modeNumber(calc::waveformFacts(waveform).waveform) - 1]);
}

/// One figure of the strip: which, its caption (source text in the context "ui::QualityStrip"),
/// its rounding and unit.
struct StripFigure
{
    calc::QualityFigure figure;
    const char *caption;
    const char *pattern;
    const char *unit;
};

/// The first line's figures.
constexpr StripFigure kAluminiumFigures[] = {
    {calc::QualityFigure::Hvl1Al, QT_TRANSLATE_NOOP("ui::QualityStrip", "第1半価層"), "0.00",
     " mmAl"},
    {calc::QualityFigure::Hvl2Al, QT_TRANSLATE_NOOP("ui::QualityStrip", "第2半価層"), "0.00",
     " mmAl"},
    {calc::QualityFigure::HomogeneityAl, QT_TRANSLATE_NOOP("ui::QualityStrip", "均等度"), "0.00",
     ""},
    {calc::QualityFigure::MeanEnergy, QT_TRANSLATE_NOOP("ui::QualityStrip", "平均エネルギー"),
     "0.0", " keV"},
    {calc::QualityFigure::EffectiveEnergy, QT_TRANSLATE_NOOP("ui::QualityStrip", "実効エネルギー"),
     "0.0", " keV"},
};

/// The tooltip's copper line: mm to 3 decimals, as copper's layers are about a thirtieth of
/// aluminium's.
constexpr StripFigure kCopperFigures[] = {
    {calc::QualityFigure::Hvl1Cu, QT_TRANSLATE_NOOP("ui::QualityStrip", "銅の第1半価層"), "0.000",
     " mmCu"},
    {calc::QualityFigure::Hvl2Cu, QT_TRANSLATE_NOOP("ui::QualityStrip", "第2半価層"), "0.000",
     " mmCu"},
    {calc::QualityFigure::HomogeneityCu, QT_TRANSLATE_NOOP("ui::QualityStrip", "均等度"), "0.00",
     ""},
};

constexpr StripFigure kKermaFigure{
    calc::QualityFigure::KermaMeanEnergy,
    QT_TRANSLATE_NOOP("ui::QualityStrip", "空気カーマ平均エネルギー"), "0.0", " keV"};

QString stripFigure(const StripFigure &f, const std::optional<calc::BeamQuality> &quality)
{
    return figure(QualityStrip::tr(f.caption), calc::figureValue(quality, f.figure), f.pattern,
                  QString::fromUtf8(f.unit));
}

/// The figures of `figures` joined by the gap.
template <std::size_t N>
QString stripFigures(const StripFigure (&figures)[N],
                     const std::optional<calc::BeamQuality> &quality)
{
    QStringList texts;
    for (const StripFigure &f : figures) {
        texts.append(stripFigure(f, quality));
    }
    // Figures come in table order, with the translated gap between them and none before the first
    // or after the last.
    return texts.join(gap());
}

} // namespace

QString briefConditions(const calc::CalcState &state, const QStringList &filterNames)
{
    // Voltage, angle, waveform caption and inherent aluminium always appear; the state's
    // thicknesses are in cm and are shown in mm.
    QString text =
        QualityStrip::tr("%1 kV %2° %3 Al %4 mm")
            .arg(plain(state.TubeVoltage), plain(state.TargetAngle),
                 rectifierName(state.RectifierMode), plain(calc::mmFromCm(state.InherentFilterAl)));
    // Added filters of exactly 0 are left out of the text.
    if (state.AddedFilterAl != 0) {
        text += QStringLiteral(" + Al %1 mm").arg(plain(calc::mmFromCm(state.AddedFilterAl)));
    }
    if (state.AddedFilterCu != 0) {
        text += QStringLiteral(" + Cu %1 mm").arg(plain(calc::mmFromCm(state.AddedFilterCu)));
    }
    // Material filters count from 1 in FilterThickness; the loop also stops at kMaxFilters,
    // however large ExtraFilterCount is.
    for (int k = 1; k <= state.ExtraFilterCount && k <= calc::kMaxFilters; ++k) {
        // The name is trimmed; a missing or blank one leaves just " + <thickness> mm", without a
        // doubled space.
        const QString name = k <= filterNames.size() ? filterNames.at(k - 1).trimmed() : QString();
        const double mm = calc::mmFromCm(state.FilterThickness[static_cast<std::size_t>(k)]);
        text += QStringLiteral(" + %1%2 mm")
                    .arg(name.isEmpty() ? QString() : name + QLatin1Char(' '), plain(mm));
    }
    return text;
}

QString qualityFigures(const std::optional<calc::BeamQuality> &quality)
{
    return stripFigures(kAluminiumFigures, quality);
}

QString qualityDetails(const std::optional<calc::BeamQuality> &quality)
{
    // Two lines: the copper figures joined by gaps, then the kerma mean energy.
    return stripFigures(kCopperFigures, quality) + QLatin1Char('\n') +
           stripFigure(kKermaFigure, quality);
}

QualityStrip::QualityStrip(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("QualityStrip"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);

    m_swatch = new QFrame(this);
    m_swatch->setObjectName(QStringLiteral("QualitySwatch"));
    m_swatch->setFixedSize(14, 14);
    m_swatch->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_swatch->setAutoFillBackground(true);
    // Hidden until showSpectrum gives it a colour.
    m_swatch->hide();

    m_conditionsLabel = new QLabel(this);
    m_conditionsLabel->setObjectName(QStringLiteral("QualityConditions"));
    m_figuresLabel = new QLabel(this);
    m_figuresLabel->setObjectName(QStringLiteral("QualityFigures"));
    for (QLabel *label : {m_conditionsLabel, m_figuresLabel}) {
        // Plain text, so a file or filter name is never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The strip gives the labels its width; a long text does not widen them.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

    // The swatch stands in front of the conditions, on the first line.
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(8, 3, 8, 3);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(0);
    grid->addWidget(m_swatch, 0, 0, Qt::AlignCenter);
    grid->addWidget(m_conditionsLabel, 0, 1);
    grid->addWidget(m_figuresLabel, 1, 1);
    // The column keeps the swatch's width even while the swatch is hidden, so the texts do not
    // move when it appears.
    grid->setColumnMinimumWidth(0, m_swatch->width());
    grid->setColumnStretch(1, 1);
}

void QualityStrip::showSpectrum(const QColor &colour, const QString &conditions,
                                const std::optional<calc::BeamQuality> &quality)
{
    QPalette colours = m_swatch->palette();
    colours.setColor(QPalette::Window, colour);
    colours.setColor(QPalette::WindowText, Qt::black);
    m_swatch->setPalette(colours);
    m_swatch->show();
    // Stored unelided first, so a later resize can elide again from the full text.
    m_conditions = conditions;
    elideConditions();
    m_figuresLabel->setText(qualityFigures(quality));
    // The tooltip repeats the conditions whole, then the figures line and the two detail lines.
    setToolTip(conditions + QLatin1Char('\n') + qualityFigures(quality) + QLatin1Char('\n') +
               qualityDetails(quality));
}

void QualityStrip::clear()
{
    m_swatch->hide();
    m_conditions.clear();
    m_conditionsLabel->clear();
    m_figuresLabel->clear();
    setToolTip(QString());
}

QString QualityStrip::figures() const
{
    // The figures label is never elided, so this matches qualityFigures of the last quality shown,
    // or is empty after clear.
    return m_figuresLabel->text();
}

void QualityStrip::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // Re-elides to the label's new width.
    elideConditions();
}

void QualityStrip::elideConditions()
{
    // Before the layout first sizes the label its width is 0, and the full text is set instead of
    // an empty elision.
    const int width = m_conditionsLabel->contentsRect().width();
    m_conditionsLabel->setText(
        width > 0 ? m_conditionsLabel->fontMetrics().elidedText(m_conditions, Qt::ElideRight, width)
                  : m_conditions);
}

} // namespace ui
