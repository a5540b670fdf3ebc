/*
 * Checks graph::shortNumber's text for numbers, and the recording surface's log of one text line
 * per drawing call, which is the text every other graph test compares against. shortNumber runs
 * once per row of a value and expected-text table. oneLinePerCall makes one call of each kind,
 * compares the whole log, then checks that forget empties it.
 */
#include <limits>

#include <QTest>

#include "recordingsurface.h"

/// The recording surface's one-line-per-call text, which every graph test compares against.
class TestRecordingSurface final : public QObject
{
    Q_OBJECT

private slots:

    // The rows fix the format. Integers print with no decimal point, and fractions keep at most
    // six decimals, rounded at the sixth: 4300/3 gives 1433.333333, and 0.0000004 gives 0.
    // Negative zero prints as 0, and NaN and negative infinity print as nan and -inf.
    void shortNumber_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("integer without decimals") << 1300.0 << "1300";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative zero reads as zero") << -0.0 << "0";
        QTest::newRow("negative integer") << -900.0 << "-900";
        QTest::newRow("half") << 1022.5 << "1022.5";
        QTest::newRow("thirds keep six decimals") << 4300.0 / 3 << "1433.333333";
        QTest::newRow("rounded at the sixth decimal") << 0.0000006 << "0.000001";
        QTest::newRow("below the sixth decimal is zero") << 0.0000004 << "0";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "nan";
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << "-inf";
    }

    void shortNumber()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(graph::shortNumber(value)), text);
    }

    // Each call adds exactly one line, in call order. Coordinates use the short number form
    // (1833.5 stays 1833.5) and the colour argument follows a c.
    void oneLinePerCall()
    {
        graph::RecordingSurface surface;
        surface.clear();
        surface.setLineWidth(1);
        surface.line(1300, 100, 1300, 2100, 8);
        surface.box(1000, 100, 5500, 2100, 0);
        surface.filledBox(0, 690, 980, 1100, 15);
        surface.setCurrentPosition(230, 700);
        surface.print("Photon");
        surface.setPoint(1000, 2100, 0);
        surface.lineTo(1009, 1833.5, 12);
        const std::vector<std::string> expected{"clear",
                                                "width 1",
                                                "line 1300,100 -> 1300,2100 c8",
                                                "box 1000,100 -> 5500,2100 c0",
                                                "fill 0,690 -> 980,1100 c15",
                                                "pos 230,700",
                                                "print Photon",
                                                "point 1000,2100 c0",
                                                "lineto 1009,1833.5 c12"};
        // The vectors compare element by element, so the count, the order and the exact text of
        // each line all matter.
        QVERIFY(surface.calls() == expected);
        surface.forget();
        QVERIFY(surface.calls().empty());
    }
};

QTEST_APPLESS_MAIN(TestRecordingSurface)
#include "test_recordingsurface.moc"
