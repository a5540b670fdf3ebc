/*
 * Tests the tables that map modes and beam-quality figures to names, units, values and counts.
 * Q_DECLARE_METATYPE lets the enums serve as QTest data columns. distinctFigures gives each
 * BeamQuality member its own value, so figureValue reading the wrong member fails the comparison,
 * and text turns the tables' string_view entries into QString. The tests cover each figure's key,
 * unit and position in kQualityFigures, empty optionals, and the fallbacks for unset or
 * out-of-range enum values.
 */
#include <optional>
#include <string>

#include <QTest>

#include "channelwidth.h"
#include "qualityfigures.h"

// Needed so that QTest::addColumn and QFETCH accept these enum types.
Q_DECLARE_METATYPE(calc::QualityFigure)
Q_DECLARE_METATYPE(calc::Waveform)
Q_DECLARE_METATYPE(calc::Quantity)
Q_DECLARE_METATYPE(calc::ChannelWidth)

namespace {

/// A beam quality whose every figure differs from the others, so that a figure read from the
/// wrong member shows.
calc::BeamQuality distinctFigures()
{
    // Default-constructed, then every figure is given a value that appears nowhere else in the
    // struct.
    calc::BeamQuality q;
    q.hvl1AlMm = 1.5;
    q.hvl2AlMm = 2.5;
    q.homogeneityAl = 0.6;
    q.hvl1CuMm = 0.05;
    q.hvl2CuMm = 0.08;
    q.homogeneityCu = 0.625;
    q.meanEnergyKeV = 48.25;
    q.kermaMeanEnergyKeV = 51.75;
    q.effectiveEnergyKeV = 36.5;
    return q;
}

QString text(std::string_view view)
{
    // A string_view need not be null-terminated, so its size is passed explicitly.
    return QString::fromUtf8(view.data(), static_cast<qsizetype>(view.size()));
}

} // namespace

/// The tables every front end reads the names of the modes and the beam-quality figures from.
class TestVocabulary final : public QObject
{
    Q_OBJECT

private slots:
    void qualityFigureReadsItsMember_data();
    void qualityFigureReadsItsMember();
    void undefinedFiguresAreEmpty();
    void waveformNames_data();
    void waveformNames();
    void quantityNames_data();
    void quantityNames();
    void widthNames_data();
    void widthNames();
};

void TestVocabulary::qualityFigureReadsItsMember_data()
{
    QTest::addColumn<calc::QualityFigure>("figure");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("value");
    // position is the figure's index in kQualityFigures.
    QTest::addColumn<int>("position");
    // The keys of kestrane-calc's json "quality", in their order, each with its member's value.
    QTest::newRow("first HVL, aluminium") << calc::QualityFigure::Hvl1Al << "hvl1_mm_al"
                                          << "mm Al" << 1.5 << 0;
    QTest::newRow("second HVL, aluminium") << calc::QualityFigure::Hvl2Al << "hvl2_mm_al"
                                           << "mm Al" << 2.5 << 1;
    QTest::newRow("homogeneity, aluminium")
        << calc::QualityFigure::HomogeneityAl << "homogeneity_al"
        << "" << 0.6 << 2;
    QTest::newRow("first HVL, copper") << calc::QualityFigure::Hvl1Cu << "hvl1_mm_cu"
                                       << "mm Cu" << 0.05 << 3;
    QTest::newRow("second HVL, copper") << calc::QualityFigure::Hvl2Cu << "hvl2_mm_cu"
                                        << "mm Cu" << 0.08 << 4;
    QTest::newRow("homogeneity, copper") << calc::QualityFigure::HomogeneityCu << "homogeneity_cu"
                                         << "" << 0.625 << 5;
    QTest::newRow("mean energy, always defined")
        << calc::QualityFigure::MeanEnergy << "mean_energy_keV"
        << "keV" << 48.25 << 6;
    QTest::newRow("air-kerma mean energy")
        << calc::QualityFigure::KermaMeanEnergy << "kerma_mean_energy_keV"
        << "keV" << 51.75 << 7;
    QTest::newRow("effective energy")
        << calc::QualityFigure::EffectiveEnergy << "effective_energy_keV"
        << "keV" << 36.5 << 8;
}

void TestVocabulary::qualityFigureReadsItsMember()
{
    QFETCH(calc::QualityFigure, figure);
    QFETCH(QString, key);
    QFETCH(QString, unit);
    QFETCH(double, value);
    QFETCH(int, position);
    const calc::QualityFigureFacts &facts = calc::qualityFigure(figure);
    QCOMPARE(text(facts.key), key);
    QCOMPARE(text(facts.unit), unit);
    const std::optional<double> read = calc::figureValue(distinctFigures(), figure);
    QVERIFY(read.has_value());
    // Compared exactly, because figureValue returns the stored member.
    QCOMPARE(*read, value);
    // Every output lists the figures in the table's order, the order of the rows above.
    QCOMPARE(text(calc::kQualityFigures[static_cast<std::size_t>(position)].key), key);
}

void TestVocabulary::undefinedFiguresAreEmpty()
{
    // A beam quality with no layer found: every optional figure empty, the mean energy defined.
    const calc::BeamQuality empty;
    // Only MeanEnergy has a value in a default BeamQuality; every other figure is an empty
    // optional.
    for (const calc::QualityFigureFacts &facts : calc::kQualityFigures) {
        const std::optional<double> read = calc::figureValue(empty, facts.figure);
        QCOMPARE(read.has_value(), facts.figure == calc::QualityFigure::MeanEnergy);
        // Without a beam quality at all, nothing is defined.
        QVERIFY(!calc::figureValue(std::nullopt, facts.figure).has_value());
    }
}

void TestVocabulary::waveformNames_data()
{
    QTest::addColumn<calc::Waveform>("waveform");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("constant potential") << calc::Waveform::ConstantPotential << 1 << "cp";
    QTest::newRow("three-phase 12-peak") << calc::Waveform::ThreePhase12Peak << 2 << "3p12";
    QTest::newRow("single-phase full-wave") << calc::Waveform::SinglePhase << 3 << "1p";
    // Waveform{} (zero) and 4 both fall back to constant potential, which is number 1.
    QTest::newRow("unset reads as constant potential") << calc::Waveform{} << 1 << "cp";
    QTest::newRow("out of range reads as constant potential")
        << static_cast<calc::Waveform>(4) << 1 << "cp";
}

void TestVocabulary::waveformNames()
{
    QFETCH(calc::Waveform, waveform);
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(text(calc::waveformName(waveform)), name);
    // The mode number is taken from the facts' own waveform field, so the fallback shows up there
    // as well.
    QCOMPARE(calc::modeNumber(calc::waveformFacts(waveform).waveform), number);
}

void TestVocabulary::quantityNames_data()
{
    QTest::addColumn<calc::Quantity>("quantity");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pythonName");
    QTest::newRow("photon fluence") << calc::Quantity::PhotonFluence << "fluence"
                                    << "fluence";
    QTest::newRow("exposure") << calc::Quantity::Exposure << "exposure"
                              << "exposure";
    QTest::newRow("energy fluence") << calc::Quantity::EnergyFluence << "energy"
                                    << "energy_fluence";
    // Quantity zero falls back to photon fluence.
    QTest::newRow("out of range reads as photon fluence")
        << static_cast<calc::Quantity>(0) << "fluence"
        << "fluence";
}

void TestVocabulary::quantityNames()
{
    QFETCH(calc::Quantity, quantity);
    QFETCH(QString, name);
    QFETCH(QString, pythonName);
    QCOMPARE(text(calc::quantityName(quantity)), name);
    // The second name differs from the first only for energy fluence.
    QCOMPARE(text(calc::quantityFacts(quantity).pythonName), pythonName);
}

void TestVocabulary::widthNames_data()
{
    QTest::addColumn<calc::ChannelWidth>("width");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("keV");
    QTest::addColumn<int>("channels");
    QTest::newRow("0.2 keV") << calc::ChannelWidth::Fine << "0.2" << 0.2 << 750;
    QTest::newRow("0.5 keV") << calc::ChannelWidth::Medium << "0.5" << 0.5 << 300;
    QTest::newRow("1.0 keV") << calc::ChannelWidth::Coarse << "1.0" << 1.0 << 150;
    // ChannelWidth{} falls back to 1.0 keV with 150 channels.
    QTest::newRow("unset reads as 1.0 keV") << calc::ChannelWidth{} << "1.0" << 1.0 << 150;
}

void TestVocabulary::widthNames()
{
    QFETCH(calc::ChannelWidth, width);
    QFETCH(QString, name);
    QFETCH(double, keV);
    QFETCH(int, channels);
    QCOMPARE(text(calc::widthName(width)), name);
    QCOMPARE(calc::widthFacts(width).keVPerChannel, keV);
    QCOMPARE(calc::widthFacts(width).channelCount, channels);
    // The last drawn channel is one below the count; for example, 299 of 300 at 0.5 keV.
    QCOMPARE(calc::widthFacts(width).lastDrawnChannel, channels - 1);
}

QTEST_APPLESS_MAIN(TestVocabulary)
#include "test_vocabulary.moc"
