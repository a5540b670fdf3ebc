/*
 * Checks the beam-quality figures: half-value layers, homogeneity, mean and effective energies.
 * Each test builds per-channel columns of fluence and aluminium, copper and air coefficients,
 * changes them, and compares the figures with closed forms worked out for that case. Other tests
 * check which optional figures go missing and which inputs are refused with which error kind and
 * message. The last test checks that a computed spectrum gives the same figures as its photon
 * fluence column.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include <QTemporaryDir>
#include <QTest>

#include "beamquality.h"
#include "calcerror.h"
#include "calculation.h"
#include "optionalcompare.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tolerance.h"

using testsupport::closeRelative;

namespace {

/// Per-channel arrays in the calculation's layout: index i is channel i, index 0 unused.
struct Columns
{
    int channels;
    double width;
    std::vector<double> fluence, al, cu, air;

    // Every column holds channelCount + 1 entries; index 0 stays 0. Coefficients are filled for
    // every channel, while the fluence stays 0 until a test sets it.
    Columns(int channelCount, double widthKeV)
        : channels(channelCount)
        , width(widthKeV)
        , fluence(static_cast<std::size_t>(channelCount) + 1, 0.0)
        , al(fluence.size(), 0.0)
        , cu(fluence.size(), 0.0)
        , air(fluence.size(), 0.0)
    {
        // Coefficients of the synthetic tables: aluminium falls smoothly above 2 keV.
        for (int i = 1; i <= channels; ++i) {
            const auto k = static_cast<std::size_t>(i);
            al[k] = testsupport::syntheticMu(3, i * width);
            cu[k] = testsupport::syntheticMu(4, i * width);
            air[k] = testsupport::syntheticMu(5, i * width);
        }
    }

    double energy(int i) const { return i * width; }

    double &at(std::vector<double> &column, int i) { return column[static_cast<std::size_t>(i)]; }

    calc::BeamQuality quality() const
    {
        return calc::beamQuality(fluence, al, cu, air, channels, width);
    }
};

/// A bremsstrahlung-like photon fluence (Kramers' thin-target shape over E) up to `kv`, filtered
/// by `alCm` of aluminium.
Columns kramers(double kv, double alCm)
{
    // 300 channels of 0.5 keV cover 0.5 to 150 keV, so kv up to 150 fits.
    Columns c(300, 0.5);
    for (int i = 1; i <= c.channels; ++i) {
        const double e = c.energy(i);
        if (e < kv) {
            // Channels at or above kv keep fluence 0. alCm is the filter thickness in centimetres,
            // so mu is per centimetre.
            c.at(c.fluence, i) = (kv - e) / e * std::exp(-c.at(c.al, i) * alCm);
        }
    }
    return c;
}

const double kLn2 = std::log(2.0);

// An empty optional never counts as close, so a figure that should exist but is missing fails the
// check.
bool close(const std::optional<double> &value, double expected, double relative = 1e-9)
{
    return value && closeRelative(*value, expected, relative);
}

} // namespace

class TestBeamQuality final : public QObject
{
    Q_OBJECT

private slots:
    void singleChannel_data();
    void singleChannel();
    void twoLines();
    void aluminiumHardens_data();
    void aluminiumHardens();
    void filteringByHvl1MakesHvl2TheNewHvl1();
    void partlyUnabsorbed_data();
    void partlyUnabsorbed();
    void undefinedFigures_data();
    void undefinedFigures();
    void refused_data();
    void refused();
    void figuresComeFromThePhotonFluence();
};

// Channel energies in order: 20 x 0.5 = 10 keV, 250 x 0.2 = 50 keV, 150 x 1.0 = 150 keV, and 11 x
// 0.2 = 2.2 keV, just above channel 10 at exactly 2.0 keV.
void TestBeamQuality::singleChannel_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("channel");
    QTest::addColumn<double>("width");

    QTest::newRow("low energy, 0.5 keV channels") << 300 << 20 << 0.5;
    QTest::newRow("mid energy, 0.2 keV channels") << 750 << 250 << 0.2;
    QTest::newRow("the last channel, 1.0 keV") << 150 << 150 << 1.0;
    QTest::newRow("the first channel above 2 keV") << 750 << 11 << 0.2;
}

void TestBeamQuality::singleChannel()
{
    QFETCH(int, channels);
    QFETCH(int, channel);
    QFETCH(double, width);
    Columns c(channels, width);
    // One channel alone is a monoenergetic beam: T(t) = exp(-mu t), so both layers are ln 2 / mu
    // and homogeneity is 1. The factor 10 turns centimetres into the figures' millimetres.
    c.at(c.fluence, channel) = 3.5;
    const calc::BeamQuality q = c.quality();

    const double muAl = c.at(c.al, channel);
    const double muCu = c.at(c.cu, channel);
    QVERIFY(close(q.hvl1AlMm, 10 * kLn2 / muAl));
    QVERIFY(close(q.hvl2AlMm, 10 * kLn2 / muAl));
    QVERIFY(close(q.homogeneityAl, 1));
    QVERIFY(close(q.hvl1CuMm, 10 * kLn2 / muCu));
    QVERIFY(close(q.hvl2CuMm, 10 * kLn2 / muCu));
    QVERIFY(close(q.homogeneityCu, 1));
    QVERIFY(closeRelative(q.meanEnergyKeV, c.energy(channel), 1e-15));
    QVERIFY(close(q.kermaMeanEnergyKeV, c.energy(channel), 1e-15));
    // The effective energy is checked with a looser tolerance than the two means.
    QVERIFY(close(q.effectiveEnergyKeV, c.energy(channel), 1e-8));
}

void TestBeamQuality::twoLines()
{
    // Lines at 10 and 20 keV with equal air kerma and mu(10) = 2 mu(20): with x = exp(-mu(20) t)
    // the transmission is (x + x^2) / 2, so HVL1 solves x^2 + x = 1 and QVL solves
    // x^2 + x = 1/2.
    Columns c(300, 0.5);
    for (int i = 1; i <= c.channels; ++i) {
        // Aluminium mu = 100 / E gives 10 per cm at 10 keV and 5 at 20 keV. Copper is four times
        // aluminium everywhere, so its layers are a quarter as thick.
        c.at(c.al, i) = 100 / c.energy(i);
        c.at(c.cu, i) = 400 / c.energy(i);
        c.at(c.air, i) = 1;
    }
    // Channel 20 is 10 keV and channel 40 is 20 keV. With air coefficient 1, kerma goes as fluence
    // x E, so 2 x 10 = 1 x 20 makes the kerma equal.
    c.at(c.fluence, 20) = 2;
    c.at(c.fluence, 40) = 1;
    const double mu20 = 5;
    // x = (sqrt 5 - 1) / 2, about 0.618, gives t of about 0.0962 cm. For QVL, x = (sqrt 3 - 1) /
    // 2, about 0.366, gives about 0.201 cm.
    const double hvl1 = -std::log((std::sqrt(5.0) - 1) / 2) / mu20;
    const double qvl = -std::log((std::sqrt(3.0) - 1) / 2) / mu20;

    const calc::BeamQuality q = c.quality();
    QVERIFY(close(q.hvl1AlMm, 10 * hvl1));
    QVERIFY(close(q.hvl2AlMm, 10 * (qvl - hvl1)));
    QVERIFY(close(q.homogeneityAl, hvl1 / (qvl - hvl1)));
    QVERIFY(close(q.hvl1CuMm, 10 * hvl1 / 4));
    QVERIFY(close(q.hvl2CuMm, 10 * (qvl - hvl1) / 4));
    QVERIFY(close(q.homogeneityCu, hvl1 / (qvl - hvl1)));
    // The fluence-weighted mean is (2 x 10 + 1 x 20) / 3, about 13.3 keV. Equal kerma makes the
    // kerma-weighted mean 15.
    QVERIFY(closeRelative(q.meanEnergyKeV, (2 * 10.0 + 20.0) / 3, 1e-15));
    QVERIFY(close(q.kermaMeanEnergyKeV, 15, 1e-15));
    // mu = 100 / E is a straight line in log-log, so the interpolation is exact.
    QVERIFY(close(q.effectiveEnergyKeV, 100 * hvl1 / kLn2));
}

void TestBeamQuality::aluminiumHardens_data()
{
    QTest::addColumn<double>("kv");

    QTest::newRow("50 kV") << 50.0;
    QTest::newRow("100 kV") << 100.0;
    QTest::newRow("150 kV") << 150.0;
}

void TestBeamQuality::aluminiumHardens()
{
    QFETCH(double, kv);
    // Each filter is compared with the one before it (0.1, then 0.25, 0.5 and 1.0 cm). value()
    // throws if a figure is missing, which fails the test.
    calc::BeamQuality before = kramers(kv, 0.1).quality();
    for (double alCm : {0.25, 0.5, 1.0}) {
        const calc::BeamQuality after = kramers(kv, alCm).quality();
        QVERIFY(after.hvl1AlMm.value() > before.hvl1AlMm.value());
        QVERIFY(after.homogeneityAl.value() > before.homogeneityAl.value());
        QVERIFY(after.hvl1CuMm.value() > before.hvl1CuMm.value());
        QVERIFY(after.meanEnergyKeV > before.meanEnergyKeV);
        QVERIFY(after.effectiveEnergyKeV.value() > before.effectiveEnergyKeV.value());
        // A polychromatic beam hardens in the filter: the second layer is the thicker.
        QVERIFY(after.homogeneityAl.value() < 1);
        QVERIFY(after.effectiveEnergyKeV.value() < kv);
        before = after;
    }
}

void TestBeamQuality::filteringByHvl1MakesHvl2TheNewHvl1()
{
    // After HVL1 of aluminium the transmission is T(HVL1 + t) / T(HVL1) = 2 T(HVL1 + t), which
    // is 1/2 where T = 1/4: the new first layer is the old second one.
    const calc::BeamQuality first = kramers(100, 0.25).quality();
    // hvl1AlMm / 10 converts back to the centimetres of the filter thickness.
    const calc::BeamQuality filtered = kramers(100, 0.25 + *first.hvl1AlMm / 10).quality();
    QVERIFY(close(filtered.hvl1AlMm, *first.hvl2AlMm, 1e-8));
}

void TestBeamQuality::partlyUnabsorbed_data()
{
    QTest::addColumn<double>("share");
    QTest::addColumn<double>("hvl1Depth");
    QTest::addColumn<double>("qvlDepth");

    // A share s of the kerma in a channel that aluminium does not absorb, the rest in one
    // absorbed with mu: T(t) = s + (1 - s) exp(-mu t), so a layer to level L lies at
    // mu t = ln((1 - s) / (L - s)), and none where s >= L.
    QTest::newRow("a fifth passes") << 0.2 << std::log(8.0 / 3) << std::log(16.0);
    // For s = 1/3, HVL gives ln((2/3) / (1/6)) = ln 4. A quarter is below s, so there is no QVL;
    // qvlDepth 0 marks that case.
    QTest::newRow("a third passes: no quarter value") << 1.0 / 3 << std::log(4.0) << 0.0;
    // For s = 0.01: ln(0.99 / 0.49) for HVL and ln(0.99 / 0.24) for QVL.
    QTest::newRow("a hundredth passes") << 0.01 << std::log(99.0 / 49) << std::log(99.0 / 24);
}

void TestBeamQuality::partlyUnabsorbed()
{
    QFETCH(double, share);
    QFETCH(double, hvl1Depth);
    QFETCH(double, qvlDepth);
    Columns c(300, 0.5);
    // Fluence share / (E x mu_air) makes this channel's kerma exactly share. Channel 3 is 1.5 keV
    // and channel 60 is 30 keV. Aluminium is then zeroed only in channel 3.
    c.at(c.fluence, 3) = share / (c.energy(3) * c.at(c.air, 3));
    c.at(c.fluence, 60) = (1 - share) / (c.energy(60) * c.at(c.air, 60));
    c.at(c.al, 3) = 0;
    const double mu = c.at(c.al, 60);

    const calc::BeamQuality q = c.quality();
    QVERIFY2(close(q.hvl1AlMm, 10 * hvl1Depth / mu, 1e-12),
             testsupport::mismatch("HVL1", q.hvl1AlMm, 10 * hvl1Depth / mu));
    if (qvlDepth > 0) {
        QVERIFY2(close(q.hvl2AlMm, 10 * (qvlDepth - hvl1Depth) / mu, 1e-12),
                 testsupport::mismatch("HVL2", q.hvl2AlMm, 10 * (qvlDepth - hvl1Depth) / mu));
    } else {
        QCOMPARE(q.hvl2AlMm, std::optional<double>());
    }
}

void TestBeamQuality::undefinedFigures_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("hvl1Al");
    QTest::addColumn<bool>("hvl2Al");
    QTest::addColumn<bool>("hvl1Cu");
    QTest::addColumn<bool>("kermaMean");
    QTest::addColumn<bool>("effective");

    // Columns after the change: whether HVL1 and HVL2 of aluminium exist (homogeneity follows
    // HVL2), whether the copper figures exist together, then the kerma mean and the effective
    // energy. The fluence mean always exists.
    QTest::newRow("every figure defined") << "" << true << true << true << true << true;
    QTest::newRow("no air kerma anywhere") << "air 0" << false << false << false << false << false;
    QTest::newRow("copper that absorbs nothing") << "cu 0" << true << true << false << true << true;
    QTest::newRow("a third of the kerma passes aluminium: no quarter value")
        << "al 0 third" << true << false << true << true << true;
    QTest::newRow("half the kerma passes aluminium: no half value")
        << "al 0 half" << false << false << true << true << false;
    QTest::newRow("only below 2 keV: off the falling branch")
        << "below 2 keV" << true << true << true << true << false;
    QTest::newRow("aluminium rising: no falling branch")
        << "al rising" << true << true << true << true << false;
}

void TestBeamQuality::undefinedFigures()
{
    QFETCH(QString, change);
    QFETCH(bool, hvl1Al);
    QFETCH(bool, hvl2Al);
    QFETCH(bool, hvl1Cu);
    QFETCH(bool, kermaMean);
    QFETCH(bool, effective);
    // All cases start from an 80 kV Kramers beam behind 0.25 cm of aluminium. An empty change
    // leaves it as it is.
    Columns c = kramers(80, 0.25);
    if (change == "air 0") {
        std::fill(c.air.begin(), c.air.end(), 0.0);
    } else if (change == "cu 0") {
        std::fill(c.cu.begin(), c.cu.end(), 0.0);
    } else if (change.startsWith("al 0")) {
        // Two lines sharing the kerma 1:2 (or 1:1), the lower one, below aluminium's falling
        // branch, not absorbed by it.
        std::fill(c.fluence.begin(), c.fluence.end(), 0.0);
        const double share = change.endsWith("third") ? 1.0 / 3 : 0.5;
        c.at(c.fluence, 3) = share / (c.energy(3) * c.at(c.air, 3));
        // Channel 16 is 8 keV, the absorbed line. Channel 3 at 1.5 keV lies below the 2 keV where
        // aluminium starts falling.
        c.at(c.fluence, 16) = (1 - share) / (c.energy(16) * c.at(c.air, 16));
        c.at(c.al, 3) = 0;
    } else if (change == "below 2 keV") {
        std::fill(c.fluence.begin(), c.fluence.end(), 0.0);
        // A single line at 1.5 keV still has layers, but its effective energy, found on
        // aluminium's falling branch, is missing.
        c.at(c.fluence, 3) = 1;
    } else if (change == "al rising") {
        for (int i = 1; i <= c.channels; ++i) {
            // mu = E rises everywhere, so there is no falling branch and no effective energy.
            c.at(c.al, i) = c.energy(i);
        }
    }
    const calc::BeamQuality q = c.quality();
    QCOMPARE(q.hvl1AlMm.has_value(), hvl1Al);
    QCOMPARE(q.hvl2AlMm.has_value(), hvl2Al);
    QCOMPARE(q.homogeneityAl.has_value(), hvl2Al);
    QCOMPARE(q.hvl1CuMm.has_value(), hvl1Cu);
    QCOMPARE(q.hvl2CuMm.has_value(), hvl1Cu);
    QCOMPARE(q.homogeneityCu.has_value(), hvl1Cu);
    QCOMPARE(q.kermaMeanEnergyKeV.has_value(), kermaMean);
    QCOMPARE(q.effectiveEnergyKeV.has_value(), effective);
    QVERIFY(q.meanEnergyKeV > 0);
}

void TestBeamQuality::refused_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    // Only an all-zero spectrum is AllFiltered; every malformed input is BadInput. The message
    // column is a fragment that the error text must contain.
    QTest::newRow("all-zero spectrum")
        << "zero" << int(calc::ErrorKind::AllFiltered) << "0 in every channel";
    QTest::newRow("negative fluence")
        << "negative" << int(calc::ErrorKind::BadInput) << "photon fluence of channel 7";
    QTest::newRow("coefficient not a number")
        << "nan" << int(calc::ErrorKind::BadInput) << "copper coefficient of channel 9";
    QTest::newRow("span too short")
        << "short" << int(calc::ErrorKind::BadInput) << "holds 300 values";
    QTest::newRow("no channels") << "channels 0" << int(calc::ErrorKind::BadInput) << "channel";
    QTest::newRow("width 0") << "width 0" << int(calc::ErrorKind::BadInput) << "channel width";
}

void TestBeamQuality::refused()
{
    QFETCH(QString, change);
    QFETCH(int, kind);
    QFETCH(QString, message);
    Columns c = kramers(100, 0.25);
    if (change == "zero") {
        std::fill(c.fluence.begin(), c.fluence.end(), 0.0);
    } else if (change == "negative") {
        // Even a tiny negative value is refused, and the channel number appears in the message.
        c.at(c.fluence, 7) = -1e-30;
    } else if (change == "nan") {
        c.at(c.cu, 9) = std::numeric_limits<double>::quiet_NaN();
    } else if (change == "short") {
        // Air is left with 300 entries where 300 channels need 301, and the message quotes that
        // count.
        c.air.pop_back();
    } else if (change == "channels 0") {
        c.channels = 0;
    } else {
        // The remaining change, "width 0".
        c.width = 0;
    }
    try {
        c.quality();
        // Reached only when beamQuality returns instead of throwing.
        QFAIL("the spectrum was not refused");
    } catch (const calc::CalcError &e) {
        QCOMPARE(int(e.kind()), kind);
        QVERIFY2(QString::fromStdString(e.what()).contains(message), e.what());
    }
}

void TestBeamQuality::figuresComeFromThePhotonFluence()
{
    // The figures of a computed spectrum come from its photon fluence, whatever quantity a
    // caller then shows (the window's draw: test_windowcalculation).
    QTemporaryDir dir;
    // The synthetic tables are written into a temporary folder, which is removed when dir goes out
    // of scope.
    testsupport::writeSyntheticTables(testsupport::folderOf(dir));
    const calc::Tables tables =
        calc::loadTables(calc::ChannelWidth::Medium, testsupport::folderOf(dir));
    const calc::Spectrum spectrum = calc::computeSpectrum(calc::Request{}, tables);
    const calc::BeamQuality q = calc::beamQuality(spectrum, tables);
    QVERIFY(q.hvl1AlMm.has_value());
    // Photon fluence is also what the graph shows: the same figures from the values shown.
    const calc::QuantityValues shown =
        calc::quantityValues(spectrum, calc::Quantity::PhotonFluence, tables);
    const calc::BeamQuality fromShown =
        calc::beamQuality(shown.values, tables.columns.aluminium, tables.columns.copper,
                          tables.columns.air, calc::channelCount(calc::ChannelWidth::Medium),
                          calc::channelWidth(calc::ChannelWidth::Medium));
    // QCompare asks for exact equality, not a tolerance: both paths must give the same figures bit
    // for bit.
    QCOMPARE(q.hvl1AlMm, fromShown.hvl1AlMm);
    QCOMPARE(q.meanEnergyKeV, fromShown.meanEnergyKeV);
    QCOMPARE(q.hvl2CuMm, fromShown.hvl2CuMm);
    QCOMPARE(q.effectiveEnergyKeV, fromShown.effectiveEnergyKeV);
}

// No QApplication is created; these tests need no widgets.
QTEST_APPLESS_MAIN(TestBeamQuality)
#include "test_beamquality.moc"
