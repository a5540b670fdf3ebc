/*
 * Tests reading measured spectra from three text forms (a block form with <<DATA>> and <<END>>, a
 * $-tagged form, and plain energy and count columns), rebinning them onto the calculation's
 * channel grid, and deriving beam quality and exposure from the result. Helpers in the anonymous
 * namespace build each form in memory from one whole-number hump of counts, so a parsed spectrum
 * can be checked by its count total and its bin edges. Each _data slot fills rows that QTest runs
 * through the same-named slot, which fetches the row's columns. The last two tests write synthetic
 * attenuation tables into a temporary folder, compute a spectrum, write it as csv, parse and rebin
 * it, and compare the two routes.
 */
#include <cmath>
#include <cstdio>
#include <numeric>
#include <string>

#include <QTemporaryDir>
#include <QTest>

#include "attenuationtable.h"
#include "beamquality.h"
#include "calcerror.h"
#include "calculation.h"
#include "measuredspectrum.h"
#include "spectrumgrid.h"
#include "tablefixture.h"
#include "tempfolder.h"
#include "tolerance.h"

using testsupport::closeRelative;

// Lets std::string serve as a QTest data column type, so rows can carry file text as std::string
// and QFETCH can read it back.
Q_DECLARE_METATYPE(std::string)

namespace {

/// Counts of `channels` channels: a made-up hump, never negative, sum known.
std::vector<double> humpCounts(int channels)
{
    std::vector<double> counts;
    for (int ch = 0; ch < channels; ++ch) {
        // A peak of 1000 at channel 80 that falls to 1000/e at channels 50 and 110; floor makes
        // every count whole, so the "%.0f" and "%8.0f" writers below reproduce it exactly and
        // totals compare exactly.
        counts.push_back(std::floor(1000.0 * std::exp(-std::pow((ch - 80.0) / 30.0, 2))));
    }
    return counts;
}

double sum(const std::vector<double> &values)
{
    // The 0.0 start makes the sum a double; an int 0 would truncate fractional counts such as
    // those of rebinConservesCounts.
    return std::accumulate(values.begin(), values.end(), 0.0);
}

/// An Amptek MCA file of `counts` with `calibration` lines (each "channel energy") and `lineEnd`,
/// with the status block after <<END>> holding Latin-1 bytes.
std::string mcaText(const std::vector<double> &counts, const std::vector<std::string> &calibration,
                    const std::string &lineEnd = "\n")
{
    // These header values are what mcaMetadata checks: live time 59.5 s, real time 60.25 s, start
    // time and description.
    std::string text = "<<PMCA SPECTRUM>>" + lineEnd + "TAG - live_data" + lineEnd +
                       "DESCRIPTION - test tube 80 kV" + lineEnd + "GAIN - 2" + lineEnd +
                       "LIVE_TIME - 59.5" + lineEnd + "REAL_TIME - 60.25" + lineEnd +
                       "START_TIME - 12/13/2026 06:00:00" + lineEnd;
    // An empty list leaves the calibration block out entirely, which the refusal rows use for a
    // file with no energy calibration.
    if (!calibration.empty()) {
        text += "<<CALIBRATION>>" + lineEnd + "LABEL - keV" + lineEnd;
        for (const std::string &point : calibration) {
            text += point + lineEnd;
        }
    }
    // A region block sits before <<DATA>>, so the reader must pass over blocks it does not use.
    text += "<<ROI>>" + lineEnd + "10 40" + lineEnd + "<<DATA>>" + lineEnd;
    for (double c : counts) {
        char line[40];
        std::snprintf(line, sizeof line, "%.0f", c);
        text += line + lineEnd;
    }
    // Blocks after <<END>>, with their non-ASCII status byte, must be ignored without disturbing
    // the counts.
    text += "<<END>>" + lineEnd + "<<DP5 CONFIGURATION>>" + lineEnd + "RESC=Y;" + lineEnd +
            "<<DP5 CONFIGURATION END>>" + lineEnd + "<<DPP STATUS>>" + lineEnd +
            "Device Type: X-123CdTe" + lineEnd +
            "Temp: 23\xB0"
            "C" +
            lineEnd + "<<DPP STATUS END>>" + lineEnd;
    return text;
}

/// An ORTEC .Spe file of `counts` from channel 0 with the given calibration blocks (eight counts
/// a line, as IAEA files may hold them).
std::string speText(const std::vector<double> &counts, const std::string &calibrationBlocks)
{
    // $DATA: names the first and last channel, so 200 counts give "0 199"; $MEAS_TIM holds live
    // then real time, read back as 59 and 60 s.
    std::string text = "$SPEC_ID:\nmade-up spectrum\n$SPEC_REM:\nDET# 1\n$DATE_MEA:\n"
                       "12/13/2026 06:00:00\n$MEAS_TIM:\n59 60\n$DATA:\n0 " +
                       std::to_string(counts.size() - 1) + "\n";
    for (std::size_t k = 0; k < counts.size(); ++k) {
        char field[24];
        std::snprintf(field, sizeof field, "%8.0f", counts[k]);
        text += field;
        // A line ends after every eighth count and after the last, so 20 counts fill two lines of
        // eight and one of four.
        text += (k % 8 == 7 || k + 1 == counts.size()) ? "\n" : "";
    }
    // The calibration blocks come last, after $ROI and $PRESETS, so the reader must find them by
    // tag anywhere in the file.
    return text + "$ROI:\n0\n$PRESETS:\nLive Time\n60\n0\n" + calibrationBlocks;
}

/// Text columns: energies `offset` + `gain` * k with the hump's counts.
std::string columnsText(const std::string &header, double offset, double gain, char separator,
                        bool decimalComma = false)
{
    // A '#' line and a '!' line open the text; the reader must skip both comment marks before the
    // optional header.
    std::string text = "# made-up spectrum\n! second comment\n" + header;
    const auto counts = humpCounts(200);
    for (std::size_t k = 0; k < counts.size(); ++k) {
        char line[80];
        // Energy with four decimals, the separator, then the whole count; offset 0.25, gain 0.25
        // and k = 1 give "0.5000;" and the count.
        std::snprintf(line, sizeof line, "%.4f%c%.0f\n", offset + gain * double(k), separator,
                      counts[k]);
        std::string row = line;
        if (decimalComma) {
            // Only the first '.' is replaced, which is the energy's point since the count has
            // none: "0.5000;..." becomes "0,5000;...".
            row[row.find('.')] = ',';
        }
        text += row;
    }
    return text;
}

// Writes all synthetic tables into dir, then reads back the one for the given width with that
// width's layout.
calc::AttenuationColumns syntheticTable(const std::filesystem::path &dir, calc::ChannelWidth width)
{
    testsupport::writeSyntheticTables(dir);
    return calc::readAttenuationTable(calc::attenuationTablePath(width, dir),
                                      calc::tableLayout(width));
}

} // namespace

class TestMeasuredSpectrum final : public QObject
{
    Q_OBJECT

private slots:
    void formats_data();
    void formats();
    void mcaMetadata();
    void refusals_data();
    void refusals();
    void missingFile();
    void rebinConservesCounts_data();
    void rebinConservesCounts();
    void rebinOnTheGridKeepsChannels();
    void computedSpectrumReadBack_data();
    void computedSpectrumReadBack();
    void normalisedLikeComputed();
};

// Each row gives file text, whether options carry a calibration, the unit, and the expected
// format, first bin centre and uniform bin width in keV.
void TestMeasuredSpectrum::formats_data()
{
    QTest::addColumn<std::string>("text");
    QTest::addColumn<bool>("given");    // a calibration in the options
    QTest::addColumn<double>("offset"); // of the given calibration
    QTest::addColumn<double>("gain");
    QTest::addColumn<int>("unit"); // calc::EnergyUnit of the options
    QTest::addColumn<QString>("format");
    QTest::addColumn<double>("firstCentreKeV");
    QTest::addColumn<double>("binKeV");

    const auto counts = humpCounts(200);
    const int autoUnit = int(calc::EnergyUnit::Auto);
    // Calibration points (10, 5) and (100, 50) give 0.5 keV per channel with channel 0 centred at
    // 0 keV.
    QTest::newRow("mca, two points in keV, LF") << mcaText(counts, {"10 5", "100 50"}) << false
                                                << 0.0 << 0.0 << autoUnit << "mca" << 0.0 << 0.5;
    // Values 5000 and 50000 are read as eV despite the keV label and give the same 0.5 keV grid,
    // with CR LF line ends.
    QTest::newRow("mca, CR LF, calibration in eV under a keV label")
        << mcaText(counts, {"10 5000", "100 50000"}, "\r\n") << false << 0.0 << 0.0 << autoUnit
        << "mca" << 0.0 << 0.5;
    // Least squares through (0, 0.1), (50, 24.8), (100, 50.1): gain 0.5, offset 0.
    QTest::newRow("mca, three points give the least-squares line")
        << mcaText(counts, {"0 0.1", "50 24.8", "100 50.1"}) << false << 0.0 << 0.0 << autoUnit
        << "mca" << 0.0 << 0.5;
    // The given offset 1000 and gain 250, with the unit left on Auto, are taken as eV: first
    // centre 1 keV, 0.25 keV bins.
    QTest::newRow("mca without calibration, one given in eV")
        << mcaText(counts, {}) << true << 1000.0 << 250.0 << autoUnit << "mca" << 1.0 << 0.25;
    // The file's 0.5 keV gain gives way to the given 0.2 keV per channel.
    QTest::newRow("mca, the given calibration replaces the file's")
        << mcaText(counts, {"10 5", "100 50"}) << true << 0.0 << 0.2 << int(calc::EnergyUnit::KeV)
        << "mca" << 0.0 << 0.2;
    // $MCA_CAL's three coefficients give offset 2 keV and gain 0.5 keV with a zero square term,
    // taken over $ENER_FIT's 1 and 0.25.
    QTest::newRow("spe, $MCA_CAL wins over $ENER_FIT")
        << speText(counts, "$ENER_FIT:\n1.0 0.25\n$MCA_CAL:\n3\n2.0E+000 5.0E-001 0.0E+000 keV\n")
        << false << 0.0 << 0.0 << autoUnit << "spe" << 2.0 << 0.5;
    QTest::newRow("spe, $ENER_FIT only") << speText(counts, "$ENER_FIT:\n1.0 0.25\n") << false
                                         << 0.0 << 0.0 << autoUnit << "spe" << 1.0 << 0.25;
    // Two coefficients of 500 eV give offset and gain of 0.5 keV.
    QTest::newRow("spe, $MCA_CAL in eV") << speText(counts, "$MCA_CAL:\n2\n500 500 eV\n") << false
                                         << 0.0 << 0.0 << autoUnit << "spe" << 0.5 << 0.5;
    // Text energies are bin centres: the first row's 0.5 keV is the first centre, and the 0.5 keV
    // spacing is the bin width.
    QTest::newRow("text, kestrane-calc's csv header")
        << columnsText("energy_keV,fluence\n", 0.5, 0.5, ',') << false << 0.0 << 0.0 << autoUnit
        << "text" << 0.5 << 0.5;
    QTest::newRow("text, semicolons and decimal commas")
        << columnsText("E;counts\n", 0.25, 0.25, ';', true) << false << 0.0 << 0.0 << autoUnit
        << "text" << 0.25 << 0.25;
    // With no header, values from 1000 to 40800 make the reader take eV: first centre 1 keV, 0.2
    // keV bins.
    QTest::newRow("text, tabs, eV decided from the values")
        << columnsText("", 1000, 200, '\t') << false << 0.0 << 0.0 << autoUnit << "text" << 1.0
        << 0.2;
    // The header's "(eV)" turns 100 eV steps into 0.1 keV bins.
    QTest::newRow("text, eV named in the header")
        << columnsText("E (eV) counts\n", 100, 100, ' ') << false << 0.0 << 0.0 << autoUnit
        << "text" << 0.1 << 0.1;
}

void TestMeasuredSpectrum::formats()
{
    QFETCH(std::string, text);
    QFETCH(bool, given);
    QFETCH(double, offset);
    QFETCH(double, gain);
    QFETCH(int, unit);
    QFETCH(QString, format);
    QFETCH(double, firstCentreKeV);
    QFETCH(double, binKeV);

    // The options keep the file's own calibration unless the row gives one.
    calc::SpectrumReadOptions options;
    if (given) {
        options.calibration = calc::LinearCalibration{offset, gain};
    }
    options.unit = static_cast<calc::EnergyUnit>(unit);
    const calc::MeasuredSpectrum s = calc::parseMeasuredSpectrum("made-up", text, options);
    QCOMPARE(QString::fromStdString(s.format), format);
    QCOMPARE(s.counts.size(), std::size_t(200));
    // n counts need n + 1 edges, each bin lying between neighbouring edges.
    QCOMPARE(s.edgesKeV.size(), s.counts.size() + 1);
    // Exact equality holds because every hump count is whole and written without decimals.
    QCOMPARE(sum(s.counts), sum(humpCounts(200)));
    const double centre = 0.5 * (s.edgesKeV[0] + s.edgesKeV[1]);
    // The first centre is the mean of its two edges; an absolute bound is used because the
    // expected centre may be 0.
    QVERIFY2(std::fabs(centre - firstCentreKeV) < 1e-9, qPrintable(QString::number(centre)));
    for (std::size_t k = 0; k < s.counts.size(); ++k) {
        // Every bin must have the same width, as a linear calibration gives evenly spaced edges.
        QVERIFY(closeRelative(s.edgesKeV[k + 1] - s.edgesKeV[k], binKeV, 1e-9));
    }
}

void TestMeasuredSpectrum::mcaMetadata()
{
    // Points (0, 0) and (49, 24.5) give 0.5 keV per channel for the 50 counts.
    const auto s =
        calc::parseMeasuredSpectrum("m.mca", mcaText(humpCounts(50), {"0 0", "49 24.5"}));
    // value_or(-1) turns a missing time into a failed comparison instead of an access to an empty
    // optional.
    QCOMPARE(s.liveTimeS.value_or(-1), 59.5);
    QCOMPARE(s.realTimeS.value_or(-1), 60.25);
    QCOMPARE(s.startTime, std::string("12/13/2026 06:00:00"));
    QCOMPARE(s.description, std::string("test tube 80 kV"));
    const auto spe =
        calc::parseMeasuredSpectrum("s.Spe", speText(humpCounts(50), "$ENER_FIT:\n0 1\n"));
    QCOMPARE(spe.liveTimeS.value_or(-1), 59.0);
    QCOMPARE(spe.realTimeS.value_or(-1), 60.0);
    QCOMPARE(spe.description, std::string("made-up spectrum"));
}

void TestMeasuredSpectrum::refusals_data()
{
    QTest::addColumn<std::string>("text");
    // Line is 1-based within the text, or 0 when the fault belongs to the whole file.
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    const auto counts = humpCounts(20);
    QTest::newRow("mca without calibration")
        << mcaText(counts, {}) << 0 << "holds no energy calibration and no energy column";
    QTest::newRow("one column of counts without calibration")
        << std::string("12\n15\n3\n") << 0 << "holds no energy calibration and no energy column";
    QTest::newRow("text energies not rising")
        << std::string("E,counts\n1,5\n2,6\n2,7\n") << 4 << "the energies must rise";
    QTest::newRow("calibration falling with the channel")
        << mcaText(counts, {"10 50", "100 5"}) << 8 << "energies that do not rise";
    QTest::newRow("calibration with one point")
        << mcaText(counts, {"10 5"}) << 8 << "points at two channels at least";
    QTest::newRow("negative count")
        << std::string("1 5\n2 -3\n") << 2 << "a count must not be negative";
    QTest::newRow("count not finite")
        << std::string("1,5\n2,nan\n") << 2 << "a count must be a finite number";
    QTest::newRow("count infinite in an mca")
        << std::string("<<PMCA SPECTRUM>>\n<<CALIBRATION>>\n0 0\n1 1\n<<DATA>>\n1\ninf\n<<END>>\n")
        << 7 << "a count must be a finite number";
    QTest::newRow("counts not a number")
        << std::string("1,5\n2,many\n") << 2 << "expected a count, not \"many\"";
    QTest::newRow("empty spectrum: all counts zero")
        << mcaText({0, 0, 0}, {"0 0", "2 1"}) << 0 << "is an empty spectrum";
    QTest::newRow("empty file") << std::string("") << 0 << "holds no values";
    QTest::newRow("only comments") << std::string("# nothing\n! here\n") << 0 << "holds no values";
    QTest::newRow("mca without data block")
        << std::string("<<PMCA SPECTRUM>>\nLIVE_TIME - 1\n<<END>>\n") << 0 << "holds no <<DATA>>";
    QTest::newRow("mca cut before <<END>>")
        << std::string("<<PMCA SPECTRUM>>\n<<DATA>>\n1\n2\n") << 0 << "ends before <<END>>";
    QTest::newRow("spe with fewer counts than channels")
        << std::string("$SPEC_ID:\nx\n$DATA:\n0 9\n1 2 3\n$ENER_FIT:\n0 1\n") << 3
        << "$DATA: names 10 channels but holds 3 counts";
    QTest::newRow("spe with a huge channel range")
        << std::string("$DATA:\n0 99999999999\n1\n") << 2 << "whole numbers from 0";
    // A csv whose second column is exposure is refused at its header line.
    QTest::newRow("exposure csv of kestrane-calc")
        << std::string("energy_keV,exposure\n0.5,1\n1.0,2\n") << 1 << "is not a photon spectrum";
    QTest::newRow("one energy gives no width")
        << std::string("E,counts\n10,5\n") << 0 << "one energy gives no bin width";
}

void TestMeasuredSpectrum::refusals()
{
    QFETCH(std::string, text);
    QFETCH(int, line);
    QFETCH(QString, message);
    try {
        calc::parseMeasuredSpectrum("bad.txt", text);
        // Reached only when parsing threw nothing.
        QFAIL("the file was read");
    } catch (const calc::CalcError &e) {
        // Every refusal must be a format error, unlike the missing-file case below.
        QCOMPARE(e.kind(), calc::ErrorKind::SpectrumFormat);
        QCOMPARE(e.file(), std::string("bad.txt"));
        QCOMPARE(e.line(), line);
        // On failure, what() shows the whole message that lacked the expected fragment.
        QVERIFY2(QString::fromStdString(e.detail()).contains(message), e.what());
    }
}

void TestMeasuredSpectrum::missingFile()
{
    QTemporaryDir dir;
    try {
        // The fresh temporary folder is empty, so the file cannot exist.
        calc::readMeasuredSpectrum(testsupport::folderOf(dir) / "absent.mca");
        QFAIL("read");
    } catch (const calc::CalcError &e) {
        QCOMPARE(e.kind(), calc::ErrorKind::SpectrumMissing);
    }
}

void TestMeasuredSpectrum::rebinConservesCounts_data()
{
    QTest::addColumn<double>("offset"); // keV of the first bin's centre
    QTest::addColumn<double>("gain");   // keV per source bin
    QTest::addColumn<int>("bins");
    QTest::addColumn<int>("width"); // calc::ChannelWidth

    // Widths 1, 2 and 3 stand for 0.2, 0.5 and 1.0 keV channels, as the rows of
    // computedSpectrumReadBack_data name them.
    QTest::newRow("fine bins onto 0.5 keV") << 0.3 << 0.05 << 2500 << 2;
    QTest::newRow("irregular 0.37 keV bins onto 0.2 keV") << 1.11 << 0.37 << 300 << 1;
    QTest::newRow("bins wider than a channel") << 2.0 << 2.3 << 60 << 1;
    QTest::newRow("the same grid") << 0.5 << 0.5 << 300 << 2;
    // The first edge, -3.065 keV, lies below the grid, so some counts must go below.
    QTest::newRow("starting below 0 keV") << -3.0 << 0.13 << 900 << 3;
    // The last edge, 100 + 0.7 * 199.5 = 239.65 keV, lies past the grid, so some counts must go
    // above.
    QTest::newRow("reaching past 150 keV") << 100.0 << 0.7 << 200 << 2;
    // One bin from -125 to 275 keV covers the whole grid and spills to both sides.
    QTest::newRow("one bin across the whole grid") << 75.0 << 400.0 << 1 << 1;
}

void TestMeasuredSpectrum::rebinConservesCounts()
{
    QFETCH(double, offset);
    QFETCH(double, gain);
    QFETCH(int, bins);
    QFETCH(int, width);
    calc::MeasuredSpectrum s;
    for (int k = 0; k <= bins; ++k) {
        // Edges lie half a bin either side of each centre: offset 0.3 and gain 0.05 give 0.275,
        // 0.325 and so on.
        s.edgesKeV.push_back(offset + gain * (k - 0.5));
    }
    for (int k = 0; k < bins; ++k) {
        // Counts vary from bin to bin, are at least 1 and carry quarter fractions, so the sums do
        // not rest on whole counts.
        s.counts.push_back(1 + (k * 7919) % 1013 + 0.25 * (k % 3));
    }
    const auto grid = calc::rebin(s, static_cast<calc::ChannelWidth>(width));
    // One slot per channel plus slot 0, which must stay empty.
    QCOMPARE(grid.counts.size(),
             std::size_t(calc::channelCount(static_cast<calc::ChannelWidth>(width)) + 1));
    QCOMPARE(grid.counts[0], 0.0);
    const double total = sum(s.counts);
    const double kept = sum(grid.counts);
    // Rebinning conserves counts: channel contents plus what falls below and above equal the
    // source total within 1e-13.
    QVERIFY2(closeRelative(kept + grid.below + grid.above, total, 1e-13),
             qPrintable(QString::number(kept + grid.below + grid.above - total)));
    for (double c : grid.counts) {
        QVERIFY(c >= 0);
    }
    // Counts outside the grid only where the source reaches outside it.
    const double w = calc::channelWidth(static_cast<calc::ChannelWidth>(width));
    // Channel i spans (i - 0.5)w to (i + 0.5)w, so the grid runs from 0.5w to (channelCount +
    // 0.5)w; counts spill only where source edges cross those bounds.
    QCOMPARE(grid.below > 0, s.edgesKeV.front() < 0.5 * w);
    QCOMPARE(grid.above > 0, s.edgesKeV.back() > (calc::channelCount(grid.width) + 0.5) * w);
}

void TestMeasuredSpectrum::rebinOnTheGridKeepsChannels()
{
    // Source bins half a channel wide, aligned with the 0.5 keV grid: each channel takes two.
    calc::MeasuredSpectrum s;
    for (int k = 0; k <= 600; ++k) {
        // Edges 0.25, 0.5, ..., 150.25 keV: 600 bins a quarter keV wide.
        s.edgesKeV.push_back(0.25 + 0.25 * k);
    }
    for (int k = 0; k < 600; ++k) {
        s.counts.push_back(k);
    }
    const auto grid = calc::rebin(s, calc::ChannelWidth::Medium);
    for (int i = 1; i <= 300; ++i) {
        // Channel i spans 0.5i ± 0.25 keV and takes source bins 2(i - 1) and 2i - 1 whole, so
        // channel 1 gets 0 + 1; exact equality shows no count is split.
        QCOMPARE(grid.counts[std::size_t(i)], double(2 * (i - 1)) + double(2 * (i - 1) + 1));
    }
    // The source ends exactly at the grid bounds 0.25 and 150.25 keV, so nothing spills.
    QCOMPARE(grid.below, 0.0);
    QCOMPARE(grid.above, 0.0);
}

void TestMeasuredSpectrum::computedSpectrumReadBack_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("0.2 keV") << 1;
    QTest::newRow("0.5 keV") << 2;
    QTest::newRow("1.0 keV") << 3;
}

void TestMeasuredSpectrum::computedSpectrumReadBack()
{
    // A computed fluence written as kestrane-calc writes its csv (energy "0.0", value "%.17g"
    // relative to the maximum), read back: the same beam quality.
    QFETCH(int, width);
    const auto w = static_cast<calc::ChannelWidth>(width);
    QTemporaryDir dir;
    const auto folder = testsupport::folderOf(dir);
    const calc::AttenuationColumns table = syntheticTable(folder, w);
    calc::Request request;
    request.kv = 80;
    request.addedAlMm = 1.5;
    request.width = w;
    const calc::Tables tables = calc::tablesOf(w, table);
    const calc::Spectrum spectrum = calc::computeSpectrum(request, tables);
    const calc::BeamQuality computed = calc::beamQuality(spectrum, tables);

    std::string csv = "energy_keV,fluence\n";
    // The loop starts at channel 1 because slot 0 is not a channel.
    for (int i = 1; i <= calc::channelCount(w); ++i) {
        char line[80];
        // "%.17g" keeps enough digits for each double to read back unchanged; scaling by the
        // maximum leaves HVLs and mean energies as they were.
        std::snprintf(line, sizeof line, "%.1f,%.17g\n", i * calc::channelWidth(w),
                      spectrum.fluence[std::size_t(i)] / spectrum.maximum);
        csv += line;
    }
    // The "fluence" header is accepted as a photon spectrum, unlike the exposure csv refused
    // above.
    const auto grid = calc::rebin(calc::parseMeasuredSpectrum("out.csv", csv), w);
    const calc::BeamQuality measured = calc::gridBeamQuality(grid, table);
    // Every quality from the read-back grid must match the computed one to 1e-9.
    QVERIFY(closeRelative(*measured.hvl1AlMm, *computed.hvl1AlMm, 1e-9));
    QVERIFY(closeRelative(*measured.hvl2AlMm, *computed.hvl2AlMm, 1e-9));
    QVERIFY(closeRelative(*measured.hvl1CuMm, *computed.hvl1CuMm, 1e-9));
    QVERIFY(closeRelative(*measured.hvl2CuMm, *computed.hvl2CuMm, 1e-9));
    QVERIFY(closeRelative(measured.meanEnergyKeV, computed.meanEnergyKeV, 1e-9));
    QVERIFY(closeRelative(*measured.kermaMeanEnergyKeV, *computed.kermaMeanEnergyKeV, 1e-9));
    QVERIFY(closeRelative(*measured.effectiveEnergyKeV, *computed.effectiveEnergyKeV, 1e-9));
}

void TestMeasuredSpectrum::normalisedLikeComputed()
{
    // Exposure of a measured fluence relative to its maximum, as a computed exposure is shown.
    QTemporaryDir dir;
    const auto table = syntheticTable(testsupport::folderOf(dir), calc::ChannelWidth::Medium);
    calc::GridSpectrum grid;
    // Slot 0 plus the 300 channels of the 0.5 keV grid, with counts only in channels 20 and 100.
    grid.counts.assign(301, 0.0);
    grid.counts[20] = 10;
    grid.counts[100] = 30;
    const auto values =
        calc::relativeToMaximum(calc::quantityOf(grid, calc::Quantity::Exposure, table));
    // Channel i lies at 0.5i keV, so channel 20 is at 10 keV and channel 100 at 50 keV; each
    // exposure is energy times count times the table's air value.
    const double e20 = 10.0 * (10 * table.air[20]);
    const double e100 = 50.0 * (30 * table.air[100]);
    // The larger of the two becomes exactly 1 after dividing by the maximum.
    QCOMPARE(std::max(values[20], values[100]), 1.0);
    QVERIFY(closeRelative(values[20] / values[100], e20 / e100, 1e-14));
    // Channels without counts stay 0.
    QCOMPARE(values[0], 0.0);
    QCOMPARE(values[21], 0.0);
}

// Runs every private slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestMeasuredSpectrum)
#include "test_measuredspectrum.moc"
