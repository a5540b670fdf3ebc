/*
 * Checks the cross-hair readout of the spectrum graph. graph::cursorMouseMove turns a mouse
 * position into a channel, an energy text, a value text and the cross-hair coordinates, and
 * graph::cursorKey moves that channel one step with the arrow keys. Both read a calc::CalcState
 * built by fixture and share a graph::CursorState whose CursorActive flag and CursorChannel carry
 * over from call to call. cursorMouseMove also writes the channel-width factor back through a
 * reference, and keysStepFromWhereTheMouseLeftTheCursor passes that written factor on to
 * cursorKey. The frame is the open box x 1000 .. 5500, y 100 .. 2100, and any position on or
 * outside it hides the cursor.
 */
#include <limits>
#include <memory>

#include <QTest>

#include "cursorreadout.h"
#include "tolerance.h"

// Registers both enum types with Qt's meta-type system so that QTest::addColumn and QFETCH can
// carry them in data rows.
Q_DECLARE_METATYPE(graph::CursorView::Kind)
Q_DECLARE_METATYPE(graph::CursorKey)

namespace {

using Kind = graph::CursorView::Kind;

// Used by the last mouseMove row: every comparison with NaN is false, and that row expects the
// cursor hidden.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

/// The rows give a width by its number 1 .. 3; 0 stands for a width left unset.
calc::ChannelWidth widthOf(int channelWidthMode)
{
    // A plain cast, so 0 reaches the code under test unchanged; the "unknown mode" rows rely on
    // this.
    return static_cast<calc::ChannelWidth>(channelWidthMode);
}

/// Full scale 100: channel 2 reads 12.3456 %, channel 40 is the peak (100 %), channel 60 lies
/// above the full scale (150 %, drawn against a smaller reference), every channel from 100 on
/// reads 10 %.
std::unique_ptr<calc::CalcState> fixture(int channelWidthMode)
{
    auto state = std::make_unique<calc::CalcState>();
    // Every width gets the same spectrum, so from row to row only the mapping between channels and
    // x changes.
    state->ChannelWidthMode = widthOf(channelWidthMode);
    state->SpectrumMax = 100;
    // Channel 1 at half the full scale reads 50 %, which the rows near the frame's left edge use.
    state->Spectrum[1] = 50;
    state->Spectrum[2] = 12.3456;
    state->Spectrum[40] = 100;
    state->Spectrum[60] = 150;
    // Filling every channel from 100 up makes each width's last channel (150, 300 or 750) read 10
    // %. A right step from 300 at 0.2 keV also lands on a filled channel.
    for (int c = 100; c <= calc::kMaxChannel; ++c) {
        state->Spectrum[static_cast<std::size_t>(c)] = 10;
    }
    return state;
}

bool near(double a, double b)
{
    // Passes if either the relative check at 1e-12 or an absolute difference below 1e-9 holds, so
    // expected coordinates such as 1853.088, which a double can't hold exactly, still match.
    return testsupport::closeRelative(a, b, 1e-12) || std::fabs(a - b) < 1e-9;
}

} // namespace

/// The cross-hair readout: snapping a mouse position to a channel, the frame test, the arrow keys.
class TestCursorReadout final : public QObject
{
    Q_OBJECT

private slots:

    // factor is the multiple of 15 user units per channel, and lastChannel equals 300 / factor,
    // e.g. 300 / 0.4 = 750. At every width the last channel's centre, 1000 + 15 * factor *
    // lastChannel, therefore lands on x 5500.
    void widthFactor_data()
    {
        QTest::addColumn<int>("channelWidthMode");
        QTest::addColumn<double>("factor");
        QTest::addColumn<int>("lastChannel");
        QTest::newRow("0.2 keV") << 1 << 0.4 << 750;
        QTest::newRow("0.5 keV") << 2 << 1.0 << 300;
        QTest::newRow("1.0 keV") << 3 << 2.0 << 150;
        QTest::newRow("unknown mode counts as 1.0 keV") << 0 << 2.0 << 150;
    }

    void widthFactor()
    {
        QFETCH(int, channelWidthMode);
        QFETCH(double, factor);
        QFETCH(int, lastChannel);
        QCOMPARE(graph::channelWidthFactor(widthOf(channelWidthMode)), factor);
        // The last channel is derived from the factor alone, not from the mode.
        QCOMPARE(graph::cursorLastChannel(graph::channelWidthFactor(widthOf(channelWidthMode))),
                 lastChannel);
    }

    // The expected channels follow channel = ceil((x - 1000) / (15 * factor)). At 0.5 keV, x 1007
    // gives ceil(0.47) = 1, x 1015 gives exactly 1 and x 1015.001 gives 2, so a position snaps to
    // the first channel centre at or right of it. energy is channel * 0.5 * factor keV with one
    // decimal, value is Spectrum / SpectrumMax * 100 with two decimals, lineX is the channel
    // centre and lineY is 2100 - 2000 * Spectrum / SpectrumMax.
    void mouseMove_data()
    {
        QTest::addColumn<int>("channelWidthMode");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("energy");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("lineX");
        QTest::addColumn<double>("lineY");

        QTest::newRow("0.5 keV, x 1007 snaps right to channel 1")
            << 2 << 1007.0 << 1000.0 << Kind::Shown << 1 << "0.5"
            << "50.00" << 1015.0 << 1100.0;
        QTest::newRow("0.5 keV, x on the centre 1015 stays on channel 1")
            << 2 << 1015.0 << 1000.0 << Kind::Shown << 1 << "0.5"
            << "50.00" << 1015.0 << 1100.0;
        // 12.3456 % shows as 12.35, and lineY is 2100 - 2000 * 12.3456 / 100 = 1853.088.
        QTest::newRow("0.5 keV, just right of 1015 is channel 2, value rounded to 2 decimals")
            << 2 << 1015.001 << 1000.0 << Kind::Shown << 2 << "1.0"
            << "12.35" << 1030.0 << 1853.088;
        QTest::newRow("0.5 keV, peak channel reads 100.00")
            << 2 << 1595.0 << 500.0 << Kind::Shown << 40 << "20.0"
            << "100.00" << 1600.0 << 100.0;
        // Channel 60 holds 150 against a full scale of 100, so lineY is 2100 - 3000 = -900, above
        // the frame top at 100; the value is not clipped to the frame.
        QTest::newRow("0.5 keV, above the full scale: line over the frame top")
            << 2 << 1900.0 << 500.0 << Kind::Shown << 60 << "30.0"
            << "150.00" << 1900.0 << -900.0;
        // (5499.999 - 1000) / 6 = 749.9998 rounds up to 750, whose centre is the right edge; its
        // energy is 750 * 0.5 * 0.4 = 150.0.
        QTest::newRow("0.2 keV, just left of 5500 is the last channel 750")
            << 1 << 5499.999 << 1000.0 << Kind::Shown << 750 << "150.0"
            << "10.00" << 5500.0 << 1900.0;
        QTest::newRow("0.2 keV, just right of 1000 is channel 1")
            << 1 << 1000.001 << 1000.0 << Kind::Shown << 1 << "0.2"
            << "50.00" << 1006.0 << 1100.0;
        QTest::newRow("1.0 keV, just left of 5500 is channel 150")
            << 3 << 5499.999 << 1000.0 << Kind::Shown << 150 << "150.0"
            << "10.00" << 5500.0 << 1900.0;
        // Bars are 30 wide at 1.0 keV: 31 / 30 = 1.03 rounds up to 2, with centre 1060 and energy
        // 2 * 0.5 * 2 = 2.0 keV.
        QTest::newRow("1.0 keV, x 1031 is past channel 1's centre: channel 2")
            << 3 << 1031.0 << 1000.0 << Kind::Shown << 2 << "2.0"
            << "12.35" << 1060.0 << 1853.088;
        QTest::newRow("just below the frame top is inside")
            << 2 << 1007.0 << 100.001 << Kind::Shown << 1 << "0.5"
            << "50.00" << 1015.0 << 1100.0;
        QTest::newRow("just above the frame bottom is inside")
            << 2 << 1007.0 << 2099.999 << Kind::Shown << 1 << "0.5"
            << "50.00" << 1015.0 << 1100.0;
        // The frame test is strict on all four edges. Hidden rows expect channel -1 left as it was
        // and both texts empty, and their line coordinates go unchecked.
        QTest::newRow("left edge x 1000 is outside")
            << 2 << 1000.0 << 1000.0 << Kind::Hidden << -1 << ""
            << "" << 0.0 << 0.0;
        QTest::newRow("right edge x 5500 is outside")
            << 2 << 5500.0 << 1000.0 << Kind::Hidden << -1 << ""
            << "" << 0.0 << 0.0;
        QTest::newRow("top edge y 100 is outside")
            << 2 << 2000.0 << 100.0 << Kind::Hidden << -1 << ""
            << "" << 0.0 << 0.0;
        QTest::newRow("bottom edge y 2100 is outside")
            << 2 << 2000.0 << 2100.0 << Kind::Hidden << -1 << ""
            << "" << 0.0 << 0.0;
        QTest::newRow("left of the frame, beside the caption")
            << 2 << 300.0 << 600.0 << Kind::Hidden << -1 << ""
            << "" << 0.0 << 0.0;
        QTest::newRow("a position that is not a number is outside")
            << 2 << kNaN << 1000.0 << Kind::Hidden << -1 << ""
            << "" << 0.0 << 0.0;
    }

    void mouseMove()
    {
        QFETCH(int, channelWidthMode);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(Kind, kind);
        QFETCH(int, channel);
        QFETCH(QString, energy);
        QFETCH(QString, value);
        QFETCH(double, lineX);
        QFETCH(double, lineY);
        const auto state = fixture(channelWidthMode);
        graph::CursorState cursor;
        // The flag starts opposite to the expected outcome, so every row proves the call sets it:
        // 1 when shown, 0 when hidden.
        cursor.CursorActive = kind == Kind::Shown ? 0 : 1;
        // -1 means no channel; hidden rows expect it left untouched.
        cursor.CursorChannel = -1;
        // No width yields this factor, so the later factor check proves the call writes the factor
        // back even when the cursor ends up hidden.
        double factor = -1;

        const graph::CursorView view = graph::cursorMouseMove(*state, cursor, factor, x, y);

        QCOMPARE(view.kind, kind);
        QCOMPARE(factor, graph::channelWidthFactor(widthOf(channelWidthMode)));
        QCOMPARE(cursor.CursorChannel, channel);
        QCOMPARE(QString::fromStdString(view.energyText), energy);
        QCOMPARE(QString::fromStdString(view.valueText), value);
        QCOMPARE(cursor.CursorActive, kind == Kind::Shown ? 1 : 0);
        // The cross-hair position is compared only for a shown cursor. The message prints 17
        // significant digits so that a mismatch shows its last bits.
        if (kind == Kind::Shown) {
            QVERIFY2(near(view.lineX, lineX), qPrintable(QString::number(view.lineX, 'g', 17)));
            QVERIFY2(near(view.lineY, lineY), qPrintable(QString::number(view.lineY, 'g', 17)));
        }
    }

    // With SpectrumMax 0, a move inside the frame, left of it or on its right edge all return
    // Unchanged. The factor stays 0.4 rather than this width's 1.0, and the flag and channel stay
    // as they were.
    void mouseMoveWithoutSpectrumChangesNothing()
    {
        const auto state = fixture(2);
        graph::CursorState cursor;
        state->SpectrumMax = 0;
        cursor.CursorActive = 1;
        cursor.CursorChannel = 7;
        double factor = 0.4;
        for (const double x : {1007.0, 500.0, 5500.0}) {
            const graph::CursorView view = graph::cursorMouseMove(*state, cursor, factor, x, 1000);
            QCOMPARE(view.kind, Kind::Unchanged);
        }
        QCOMPARE(factor, 0.4);
        QCOMPARE(cursor.CursorActive, 1);
        QCOMPARE(cursor.CursorChannel, 7);
    }

    // Keys step one channel and show the value with three decimals (12.346, where the mouse shows
    // 12.35); lineX is the new channel's centre, 1000 + 15 * factor * channel. A step below
    // channel 1 or past the width's last channel, a key while CursorActive is 0, and
    // CursorKey::Other each return Unchanged, keep the channel and leave both texts empty.
    void arrowKey_data()
    {
        QTest::addColumn<int>("channelWidthMode");
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("start");
        QTest::addColumn<graph::CursorKey>("key");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("energy");
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("lineX");

        using graph::CursorKey;
        QTest::newRow("right from 1 to 2, value rounded to 3 decimals")
            << 2 << 1 << 1 << CursorKey::Right << Kind::Shown << 2 << "1.0"
            << "12.346" << 1030.0;
        QTest::newRow("left from 41 onto the peak reads 100.000")
            << 2 << 1 << 41 << CursorKey::Left << Kind::Shown << 40 << "20.0"
            << "100.000" << 1600.0;
        QTest::newRow("left from 2 to channel 1")
            << 2 << 1 << 2 << CursorKey::Left << Kind::Shown << 1 << "0.5"
            << "50.000" << 1015.0;
        QTest::newRow("left at channel 1 does nothing")
            << 2 << 1 << 1 << CursorKey::Left << Kind::Unchanged << 1 << ""
            << "" << 0.0;
        QTest::newRow("right onto the last 0.5 keV channel 300")
            << 2 << 1 << 299 << CursorKey::Right << Kind::Shown << 300 << "150.0"
            << "10.000" << 5500.0;
        QTest::newRow("right at 0.5 keV channel 300 does nothing")
            << 2 << 1 << 300 << CursorKey::Right << Kind::Unchanged << 300 << ""
            << "" << 0.0;
        QTest::newRow("right at 0.2 keV channel 750 does nothing")
            << 1 << 1 << 750 << CursorKey::Right << Kind::Unchanged << 750 << ""
            << "" << 0.0;
        QTest::newRow("right onto 0.2 keV channel 750")
            << 1 << 1 << 749 << CursorKey::Right << Kind::Shown << 750 << "150.0"
            << "10.000" << 5500.0;
        QTest::newRow("right at 1.0 keV channel 150 does nothing")
            << 3 << 1 << 150 << CursorKey::Right << Kind::Unchanged << 150 << ""
            << "" << 0.0;
        // At 0.2 keV the end is 750, so 300 is no limit: channel 301 reads 301 * 0.2 = 60.2 keV at
        // x 1000 + 6 * 301 = 2806.
        QTest::newRow("right at 0.2 keV channel 300 goes on")
            << 1 << 1 << 300 << CursorKey::Right << Kind::Shown << 301 << "60.2"
            << "10.000" << 2806.0;
        QTest::newRow("cursor off: right ignored")
            << 2 << 0 << 5 << CursorKey::Right << Kind::Unchanged << 5 << ""
            << "" << 0.0;
        QTest::newRow("cursor off: left ignored")
            << 2 << 0 << 5 << CursorKey::Left << Kind::Unchanged << 5 << ""
            << "" << 0.0;
        QTest::newRow("another key ignored")
            << 2 << 1 << 5 << CursorKey::Other << Kind::Unchanged << 5 << ""
            << "" << 0.0;
    }

    void arrowKey()
    {
        QFETCH(int, channelWidthMode);
        QFETCH(int, active);
        QFETCH(int, start);
        QFETCH(graph::CursorKey, key);
        QFETCH(Kind, kind);
        QFETCH(int, channel);
        QFETCH(QString, energy);
        QFETCH(QString, value);
        QFETCH(double, lineX);
        const auto state = fixture(channelWidthMode);
        graph::CursorState cursor;
        cursor.CursorActive = active;
        cursor.CursorChannel = start;

        // The factor is computed from the mode here rather than taken from a mouse move.
        const graph::CursorView view = graph::cursorKey(
            *state, cursor, graph::channelWidthFactor(widthOf(channelWidthMode)), key);

        QCOMPARE(view.kind, kind);
        QCOMPARE(cursor.CursorChannel, channel);
        // In every row the key call leaves CursorActive as it was.
        QCOMPARE(cursor.CursorActive, active);
        QCOMPARE(QString::fromStdString(view.energyText), energy);
        QCOMPARE(QString::fromStdString(view.valueText), value);
        if (kind == Kind::Shown) {
            QVERIFY2(near(view.lineX, lineX), qPrintable(QString::number(view.lineX, 'g', 17)));
        }
    }

    // x 1590 at 15 units per channel gives ceil(590 / 15) = 40. The factor the mouse move wrote
    // then goes to cursorKey, which steps to 41; fixture sets nothing in channel 41, so it reads
    // 0.000.
    void keysStepFromWhereTheMouseLeftTheCursor()
    {
        const auto state = fixture(2);
        graph::CursorState cursor;
        double factor = 0;
        QCOMPARE(graph::cursorMouseMove(*state, cursor, factor, 1590, 1000).kind, Kind::Shown);
        QCOMPARE(cursor.CursorChannel, 40);
        const graph::CursorView right =
            graph::cursorKey(*state, cursor, factor, graph::CursorKey::Right);
        QCOMPARE(right.kind, Kind::Shown);
        QCOMPARE(cursor.CursorChannel, 41);
        QCOMPARE(QString::fromStdString(right.valueText), QStringLiteral("0.000"));

        // Leaving the frame turns the cursor off; the keys are ignored until it comes back.
        QCOMPARE(graph::cursorMouseMove(*state, cursor, factor, 5600, 1000).kind, Kind::Hidden);
        QCOMPARE(graph::cursorKey(*state, cursor, factor, graph::CursorKey::Left).kind,
                 Kind::Unchanged);
        // Neither the hidden move nor the ignored key changes the channel.
        QCOMPARE(cursor.CursorChannel, 41);
    }

    // With the cursor on and a key that would step, a SpectrumMax of 0 still blocks the move.
    void keysWithoutSpectrumChangeNothing()
    {
        const auto state = fixture(2);
        graph::CursorState cursor;
        state->SpectrumMax = 0;
        cursor.CursorActive = 1;
        cursor.CursorChannel = 5;
        QCOMPARE(graph::cursorKey(*state, cursor, 1, graph::CursorKey::Right).kind,
                 Kind::Unchanged);
        QCOMPARE(cursor.CursorChannel, 5);
    }
};

// Builds main without an application object; the readout functions are called directly.
QTEST_APPLESS_MAIN(TestCursorReadout)
#include "test_cursorreadout.moc"
