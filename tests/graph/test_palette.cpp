/*
 * Checks graph::paletteColor against the 16 fixed RGB colours: indices 1 .. 6 use component value
 * 128, 9 .. 14 use 255, and 7 is the 192 grey. It also checks that indices outside 0 .. 15 give
 * black.
 */
#include <QTest>

#include "palette.h"

/// The standard 16-colour palette by index, and what lies outside it.
class TestPalette final : public QObject
{
    Q_OBJECT

private slots:

    void colourOfIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::newRow("0 black, frame and black curves") << 0 << 0 << 0 << 0;
        QTest::newRow("1 dark blue") << 1 << 0 << 0 << 128;
        QTest::newRow("2 dark green") << 2 << 0 << 128 << 0;
        QTest::newRow("3 dark cyan") << 3 << 0 << 128 << 128;
        QTest::newRow("4 dark red") << 4 << 128 << 0 << 0;
        QTest::newRow("5 dark magenta") << 5 << 128 << 0 << 128;
        QTest::newRow("6 brown") << 6 << 128 << 128 << 0;
        QTest::newRow("7 light grey") << 7 << 192 << 192 << 192;
        QTest::newRow("8 grey, grid lines") << 8 << 128 << 128 << 128;
        QTest::newRow("9 light blue") << 9 << 0 << 0 << 255;
        QTest::newRow("10 light green") << 10 << 0 << 255 << 0;
        QTest::newRow("11 light cyan") << 11 << 0 << 255 << 255;
        QTest::newRow("12 light red") << 12 << 255 << 0 << 0;
        QTest::newRow("13 light magenta") << 13 << 255 << 0 << 255;
        QTest::newRow("14 yellow") << 14 << 255 << 255 << 0;
        QTest::newRow("15 white, title erasing") << 15 << 255 << 255 << 255;
        // Out-of-range indices on either side expect black rather than a neighbouring entry.
        QTest::newRow("16 past the end is black") << 16 << 0 << 0 << 0;
        QTest::newRow("-1 before the start is black") << -1 << 0 << 0 << 0;
    }

    void colourOfIndex()
    {
        QFETCH(int, index);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        // Each component is compared on its own, so a failure names the wrong one.
        const graph::Rgb rgb = graph::paletteColor(index);
        QCOMPARE(rgb.red, red);
        QCOMPARE(rgb.green, green);
        QCOMPARE(rgb.blue, blue);
    }
};

QTEST_APPLESS_MAIN(TestPalette)
#include "test_palette.moc"
