/*
 * Checks three number helpers by data-driven rows: formatPattern renders a value by a digit
 * pattern of '0', '#', a point and an optional E exponent, plainNumber gives a short decimal or E
 * form, and leadingNumber reads the number that opens a text. Each test slot only fetches its row
 * and compares one call's result, so all expectations live in the _data functions.
 */
#include <cmath>
#include <limits>

#include <QTest>

#include "numberformat.h"

class TestNumberFormat final : public QObject
{
    Q_OBJECT

private slots:
    void formatPattern_data();
    void formatPattern();
    void plainNumber_data();
    void plainNumber();
    void leadingNumber_data();
    void leadingNumber();
};

void TestNumberFormat::formatPattern_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");

    // Result file and data export energies.
    QTest::newRow("energy 0.2") << 0.2 << "0000.0"
                                << "0000.2";
    // A '0' in the pattern always prints, so "0000.0" pads 59.4 to four integer digits with one
    // decimal.
    QTest::newRow("energy 59.4") << 59.4 << "0000.0"
                                 << "0059.4";
    QTest::newRow("energy 150") << 150.0 << "0000.0"
                                << "0150.0";
    // 0.2 * 3 is not exactly 0.6 as a double, but one decimal hides the residue.
    QTest::newRow("energy 0.2*3 residue") << 0.2 * 3 << "0000.0"
                                          << "0000.6";
    // Integer digits beyond the pattern's width are still printed, never cut.
    QTest::newRow("wider than the pattern") << 12345.67 << "0000.0"
                                            << "12345.7";
    QTest::newRow("MeV 0.0002") << 0.0002 << "0.0000"
                                << "0.0002";
    // 2 * (0.0005 * 150) carries a rounding residue that four decimals hide.
    QTest::newRow("MeV channel 150") << 2.0 * (0.0005 * 150) << "0.0000"
                                     << "0.1500";
    // Relative values.
    QTest::newRow("one") << 1.0 << "0.00000"
                         << "1.00000";
    QTest::newRow("rounded down") << 0.0371234 << "0.00000"
                                  << "0.03712";
    QTest::newRow("zero") << 0.0 << "0.00000"
                          << "0.00000";
    QTest::newRow("half") << 0.5 << "0.00000"
                          << "0.50000";
    // Exact ties round away from zero (printf would round 0.125 to even).
    QTest::newRow("tie 0.125") << 0.125 << "0.00"
                               << "0.13";
    // A '#' prints no padding, and with no point in the pattern 2.5 rounds to a bare "3".
    QTest::newRow("tie 2.5") << 2.5 << "##0"
                             << "3";
    // The '0' before the point still prints the zero in "0.38".
    QTest::newRow("tie 0.375") << 0.375 << "##0.00"
                               << "0.38";
    QTest::newRow("tie negative") << -0.125 << "0.00"
                                  << "-0.13";
    // Not a tie: 0.15 is slightly below 0.15 as a double, 0.35 slightly below too.
    QTest::newRow("below a tie") << 0.15 << "0.0"
                                 << "0.1";
    // This literal is the same double as 0.45, which lies just above the tie, so it rounds up.
    QTest::newRow("above a tie") << 0.45000000000000001 << "0.0"
                                 << "0.5";
    // The rounding carry lengthens the integer part past the pattern's three places.
    QTest::newRow("carry through nines") << 99.996 << "##0.00"
                                         << "100.00";
    // Cursor readout.
    QTest::newRow("readout energy 37.5") << 37.5 << "##0.0"
                                         << "37.5";
    QTest::newRow("readout energy 100") << 100.0 << "##0.0"
                                        << "100.0";
    QTest::newRow("readout mouse") << 12.3456 << "##0.00"
                                   << "12.35";
    QTest::newRow("readout key") << 12.3456 << "##0.000"
                                 << "12.346";
    QTest::newRow("readout below one") << 0.5 << "##0.0"
                                       << "0.5";
    QTest::newRow("readout above 999") << 1234.5678 << "##0.00"
                                       << "1234.57";
    // Exponent forms.
    QTest::newRow("exp 0.2") << 0.2 << "0.000E+00"
                             << "2.000E-01";
    QTest::newRow("exp 150") << 150.0 << "0.000E+00"
                             << "1.500E+02";
    QTest::newRow("exp 0.5") << 0.5 << "0.0000E+00"
                             << "5.0000E-01";
    QTest::newRow("exp zero") << 0.0 << "0.0000E+00"
                              << "0.0000E+00";
    // Rounding the mantissa to 10.0000 moves the carry into the exponent: 1.0000E+01.
    QTest::newRow("exp carry") << 9.99996 << "0.0000E+00"
                               << "1.0000E+01";
    QTest::newRow("exp tie") << 1.125 << "0.00E+00"
                             << "1.13E+00";
    // Two decimals leave 0.0025 below the last place, under half a unit, so it rounds down.
    QTest::newRow("exp not a tie") << 1.0625 << "0.00E+00"
                                   << "1.06E+00";
    // The exponent grows from the pattern's two digits to the three it needs.
    QTest::newRow("exp tiny") << 1.234e-120 << "0.000E+00"
                              << "1.234E-120";
    QTest::newRow("exp negative") << -0.00125 << "0.0E+00"
                                  << "-1.3E-03";
    // A negative value that rounds to zero prints without its sign.
    QTest::newRow("negative rounding to zero") << -0.001 << "0.00"
                                               << "0.00";
    // NaN prints as "NaN" whatever the pattern.
    QTest::newRow("nan") << std::nan("") << "0.00"
                         << "NaN";
}

void TestNumberFormat::formatPattern()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(calc::formatPattern(value, pattern.toStdString())), expected);
}

void TestNumberFormat::plainNumber_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    // 10 * (0.2 * 0.1) is not exactly 0.2 as a double; at most 15 significant digits hide the
    // residue, as the next rows show.
    QTest::newRow("0.2 mm from 10*(0.2*0.1)") << 10 * (0.2 * 0.1) << "0.2";
    QTest::newRow("whole") << 1.0 << "1";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative") << -2.5 << "-2.5";
    QTest::newRow("fifteen digits") << 0.123456789012345678 << "0.123456789012346";
    QTest::newRow("large") << 123456789.125 << "123456789.125";
    // E forms drop trailing mantissa zeros and keep at least two exponent digits.
    QTest::newRow("tiny") << 1e-7 << "1E-07";
    QTest::newRow("huge") << 1.5e20 << "1.5E+20";
    QTest::newRow("one third") << 1.0 / 3 << "0.333333333333333";
    // Where plain digits give way to E notation: from 1E-05 down and from 1E+15 up.
    QTest::newRow("smallest plain") << 0.00001 << "0.00001";
    QTest::newRow("just below the smallest plain") << 0.0000099 << "9.9E-06";
    QTest::newRow("largest plain") << 999999999999999.0 << "999999999999999";
    QTest::newRow("smallest in E notation above") << 1e15 << "1E+15";
    // At 15 digits this rounds to 1E+15 and so takes the E form: the switch is decided after
    // rounding.
    QTest::newRow("rounded up to 1E+15") << 999999999999999.9 << "1E+15";
}

void TestNumberFormat::plainNumber()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(QString::fromStdString(calc::plainNumber(value)), expected);
}

void TestNumberFormat::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("plain") << "100" << 100.0;
    QTest::newRow("decimal") << "87.5" << 87.5;
    // Reading stops at the first character that cannot continue the number, here the comma.
    QTest::newRow("comma is not a point") << "2,5" << 2.0;
    // Blanks inside the number are skipped, so "1 20 kV" reads as 120 and "- 3" as -3.
    QTest::newRow("blanks inside") << "1 20 kV" << 120.0;
    QTest::newRow("leading blanks") << "   12" << 12.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    QTest::newRow("exponent upper") << "2.5E-1" << 0.25;
    // An 'e' with no digits after it is no exponent and leaves 3.
    QTest::newRow("exponent without digits") << "3e" << 3.0;
    // Text with no number reads as 0.
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("single blank") << " " << 0.0;
    QTest::newRow("sign") << "-0.5mm" << -0.5;
    QTest::newRow("sign then blank") << "- 3" << -3.0;
    QTest::newRow("plus") << "+4" << 4.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("point alone") << "." << 0.0;
    // Overflow gives infinity and underflow gives 0 rather than an error.
    QTest::newRow("too large") << "1e999" << inf;
    QTest::newRow("too small") << "1e-999" << 0.0;
    QTest::newRow("unit after") << "29.5kV" << 29.5;
    // Out of range without a telling exponent: the size of the number decides, not the sign of
    // its exponent.
    const QString zeros(400, QLatin1Char('0'));
    QTest::newRow("too small by leading zeros") << "0." + zeros + "1" << 0.0;
    // Zeros before the point must not count toward the number's size.
    QTest::newRow("too small, zeros both sides of the point")
        << zeros.left(112) + "." + zeros + "1" << 0.0;
    // 1e-401 times 1e50 is still 1e-351, below the smallest double, so the result is 0.
    QTest::newRow("too small despite a positive exponent") << "0." + zeros + "1e50" << 0.0;
    QTest::newRow("too large by digits") << "1" + zeros << inf;
    // 1e400 times 1e-50 is 1e350, past the largest double, so the result is infinity.
    QTest::newRow("too large despite a negative exponent") << "1" + zeros + "e-50" << inf;
    // 1e400 times 1e-390 is 1e10, so the digits and exponent must be weighed together.
    QTest::newRow("in range after a negative exponent") << "1" + zeros + "e-390" << 1e10;
    // Leading zeros in the exponent do not count, leaving -5.
    QTest::newRow("exponent with many leading zeros") << "1e-" + zeros + "5" << 1e-5;
    // A negative exponent of 400 nines lies far below the double range, so the value is 0.
    QTest::newRow("exponent with many digits") << "1e-" + QString(400, QLatin1Char('9')) << 0.0;
}

void TestNumberFormat::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(calc::leadingNumber(text.toStdString()), expected);
}

// Runs the slots with no application object, as these functions need none.
QTEST_APPLESS_MAIN(TestNumberFormat)
#include "test_numberformat.moc"
