/*
 * Tests the SVG drawing surface by drawing the graph frame, spectra and text onto it, parsing the
 * document back with QXmlStreamReader and checking the elements at pixel coordinates. It also
 * tests the drawing log by replaying it onto a recording surface and comparing the call lines with
 * drawing done directly. makeSurface fixes the pixel size and the font; px and py scale layout
 * coordinates to those pixels; elementsOf and isLine read the parsed elements. LoggingSurface
 * forwards every surface call into a DrawingLog, so the same drawing code can fill a log.
 */
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <tuple>

#include <QList>
#include <QStringList>
#include <QTest>
#include <QXmlStreamReader>

#include "calcstate.h"
#include "drawinglog.h"
#include "graphframe.h"
#include "palette.h"
#include "plotspectrum.h"
#include "recordingsurface.h"
#include "svgsurface.h"

namespace {

constexpr int kWidth = 909;
constexpr int kHeight = 469;

// The caption check adds this font's ascent of 21 to the scaled y, so the two values must change
// together.
graph::SvgSurface makeSurface()
{
    graph::SvgFont font;
    font.family = "'Times New Roman', serif";
    font.pixelSize = 24;
    font.italic = true;
    font.ascent = 21;
    font.lineHeight = 27;
    return graph::SvgSurface(kWidth, kHeight, graph::kGraphUserWidth, graph::kGraphUserHeight,
                             font);
}

/// A spectrum of the given peak channel and height for the plot: a triangle over channels.
calc::CalcState triangle(int peakChannel)
{
    // Channel i gets 100 minus its distance from the peak, floored at 0. For example,
    // triangle(100) has 100 at channel 100, 99 at channels 99 and 101, and 0 from channel 200 on.
    // Only channels 1 to 300 are written.
    calc::CalcState state;
    state.ChannelWidthMode = calc::ChannelWidth::Medium;
    for (int i = 1; i <= 300; ++i) {
        state.Spectrum[static_cast<std::size_t>(i)] = std::max(0, 100 - std::abs(i - peakChannel));
    }
    // Set by hand to the peak value the loop writes, because the loop does not update it.
    state.SpectrumMax = 100;
    return state;
}

// One parsed element. Its text is read only for desc, text and title elements; for every other
// element it stays empty.
struct Element
{
    QString name;
    QXmlStreamAttributes attributes;
    QString text;
};

/// Every element of the document below the root, in order; fails the test on malformed XML.
QList<Element> elementsOf(const std::string &document, QString *desc = nullptr)
{
    QList<Element> elements;
    QXmlStreamReader xml(QByteArray::fromStdString(document));
    while (!xml.atEnd()) {
        // The svg root is skipped, so the list starts at the root's first child.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() != u"svg") {
            Element element{xml.name().toString(), xml.attributes(), {}};
            if (element.name == u"desc" || element.name == u"text" || element.name == u"title") {
                element.text = xml.readElementText();
            }
            if (desc != nullptr && element.name == u"desc") {
                *desc = element.text;
            }
            elements.append(element);
        }
    }
    // On malformed XML the list comes back empty, and each test's non-empty check turns that into
    // a failure. The warning shows the reader's error and line.
    if (xml.hasError()) {
        qWarning() << xml.errorString() << xml.lineNumber();
        return {};
    }
    return elements;
}

double attr(const Element &e, const char *name)
{
    return e.attributes.value(QLatin1String(name)).toDouble();
}

bool isLine(const Element &e, double x1, double y1, double x2, double y2, const char *stroke,
            int width)
{
    // Coordinates may differ by up to 0.001 to absorb the rounding of written numbers. The stroke
    // colour and the width must match exactly.
    constexpr double kSlack = 0.001;
    return e.name == u"line" && std::fabs(attr(e, "x1") - x1) < kSlack &&
           std::fabs(attr(e, "y1") - y1) < kSlack && std::fabs(attr(e, "x2") - x2) < kSlack &&
           std::fabs(attr(e, "y2") - y2) < kSlack &&
           e.attributes.value(QLatin1String("stroke")) == QLatin1String(stroke) &&
           attr(e, "stroke-width") == width;
}

double px(double x)
{
    // Scales a layout x to a pixel x: graph::kGraphUserWidth layout units span kWidth pixels. py
    // does the same vertically.
    return x * kWidth / graph::kGraphUserWidth;
}

double py(double y)
{
    return y * kHeight / graph::kGraphUserHeight;
}

/// A surface that only keeps a drawing log, as the graph view does beside its image.
class LoggingSurface final : public graph::Surface
{
public:
    void clear() override { log.clear(); }

    void setLineWidth(int pixels) override { log.setLineWidth(pixels); }

    void line(double x1, double y1, double x2, double y2, int c) override
    {
        log.line(x1, y1, x2, y2, c);
    }

    void box(double x1, double y1, double x2, double y2, int c) override
    {
        log.box(x1, y1, x2, y2, c);
    }

    void filledBox(double x1, double y1, double x2, double y2, int c) override
    {
        log.filledBox(x1, y1, x2, y2, c);
    }

    void setCurrentPosition(double x, double y) override { log.setCurrentPosition(x, y); }

    void print(const std::string &text) override { log.print(text); }

    // Any text measures 0 wide on this surface.
    double textWidth(const std::string &) const override { return 0; }

    void setPoint(double x, double y, int c) override { log.setPoint(x, y, c); }

    void lineTo(double x, double y, int c) override { log.lineTo(x, y, c); }

    // Public so that the replay test can replay the log after drawing.
    graph::DrawingLog log;
};

} // namespace

/// The SVG drawing surface and the drawing log the export replays onto it.
class TestSvgSurface final : public QObject
{
    Q_OBJECT

private slots:
    void frameLinesStandAtTheLayoutsCoordinates();
    void onePathPerCurveInItsColour();
    void textAndDescriptionAreEscaped();
    void replayDrawsTheSameCalls();
    void clearForgetsEverythingBefore();
};

void TestSvgSurface::frameLinesStandAtTheLayoutsCoordinates()
{
    graph::SvgSurface svg = makeSurface();
    // drawGraphFrame works in layout units, and the surface scales them to kWidth by kHeight
    // pixels; px and py reproduce that scaling for the expected values.
    graph::drawGraphFrame(svg, calc::Quantity::PhotonFluence);
    const QList<Element> elements = elementsOf(svg.document("t", "d"));
    QVERIFY(!elements.isEmpty());

    const double l = px(graph::kFrameLeft);
    const double t = py(graph::kFrameTop);
    const double r = px(graph::kFrameRight);
    const double b = py(graph::kFrameBottom);
    // The black frame, two pixels wide, side by side as the window draws it.
    for (const auto &[x1, y1, x2, y2] : {std::tuple{l, t, r, t}, std::tuple{r, t, r, b},
                                         std::tuple{r, b, l, b}, std::tuple{l, b, l, t}}) {
        // Each side is looked up in its drawing direction, so a side drawn with its two ends
        // swapped would not be found.
        const bool found = std::any_of(elements.begin(), elements.end(), [&](const Element &e) {
            return isLine(e, x1, y1, x2, y2, "#000000", 2);
        });
        QVERIFY2(found,
                 qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(x1).arg(y1).arg(x2).arg(y2)));
    }
    // The grey grid line at 50 keV, one pixel wide.
    const double x50 = px(graph::energyX(50));
    QVERIFY(std::any_of(elements.begin(), elements.end(),
                        [&](const Element &e) { return isLine(e, x50, t, x50, b, "#808080", 1); }));
    // The axis caption in the window's font.
    const auto caption = std::find_if(elements.begin(), elements.end(), [](const Element &e) {
        return e.name == u"text" && e.text == u"Photon energy in keV";
    });
    QVERIFY(caption != elements.end());
    // The caption's x is the layout value 3750, scaled. Its y is 2250 scaled plus the ascent of 21
    // from makeSurface, rounded to three decimals before comparing.
    QCOMPARE(attr(*caption, "x"), px(3750));
    QCOMPARE(attr(*caption, "y"), std::round((py(2250) + 21) * 1000) / 1000);
    QCOMPARE(caption->attributes.value(QLatin1String("font-style")), QLatin1String("italic"));
}

void TestSvgSurface::onePathPerCurveInItsColour()
{
    graph::SvgSurface svg = makeSurface();
    graph::drawGraphFrame(svg, calc::Quantity::PhotonFluence);
    graph::CursorState cursor;
    // Both plots share one CursorState, and plotSpectrum must report success for each.
    QVERIFY(graph::plotSpectrum(svg, triangle(100), cursor, graph::kLightRed, "0.5 keV/ch."));
    QVERIFY(graph::plotSpectrum(svg, triangle(200), cursor, graph::kLightBlue, "0.5 keV/ch."));
    const QList<Element> elements = elementsOf(svg.document("t", "d"));

    QStringList strokes;
    for (const Element &e : elements) {
        if (e.name == u"path") {
            strokes.append(e.attributes.value(QLatin1String("stroke")).toString());
            // Starts at the black origin point, two moves per channel 2..299.
            const QStringList steps = e.attributes.value(QLatin1String("d"))
                                          .toString()
                                          .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QCOMPARE(steps.first(), QStringLiteral("M%1").arg(px(1000)));
            // Channels 2 to 299 make 298 channels, and two L steps per channel give 596. The count
            // works only when each step is its own space-separated token.
            QCOMPARE(std::count_if(steps.begin(), steps.end(),
                                   [](const QString &step) { return step.startsWith(u'L'); }),
                     2 * 298);
        }
    }
    // Paths come in the order of the plotSpectrum calls, each stroked with its colour: kLightRed
    // as #ff0000 and kLightBlue as #0000ff.
    QCOMPARE(strokes, (QStringList{QStringLiteral("#ff0000"), QStringLiteral("#0000ff")}));
    // The width label of each plot.
    QCOMPARE(std::count_if(elements.begin(), elements.end(),
                           [](const Element &e) { return e.text == u"0.5 keV/ch."; }),
             2);
}

void TestSvgSurface::textAndDescriptionAreEscaped()
{
    graph::SvgSurface svg = makeSurface();
    svg.setCurrentPosition(100, 100);
    // The \x01 control character cannot appear in XML 1.0, so the expected text leaves it out. The
    // <, & and quote characters must come back intact once the reader unescapes them.
    svg.print("Al <&> \"Cu\"\x01 ok");
    QString desc;
    const QList<Element> elements =
        elementsOf(svg.document("Kestrane", "1: 100 kV 12° & <x>\n2: 80 kV"), &desc);
    QVERIFY(!elements.isEmpty());
    QCOMPARE(desc, QStringLiteral("1: 100 kV 12° & <x>\n2: 80 kV"));
    QVERIFY(std::any_of(elements.begin(), elements.end(), [](const Element &e) {
        return e.name == u"text" && e.text == u"Al <&> \"Cu\" ok";
    }));
}

void TestSvgSurface::replayDrawsTheSameCalls()
{
    // The same frame, title and spectrum are drawn once into a log and once straight onto a
    // RecordingSurface. Replaying the log must give the same lines in the same order.
    LoggingSurface logged;
    graph::RecordingSurface direct;
    graph::CursorState cursor;
    for (graph::Surface *surface : std::initializer_list<graph::Surface *>{&logged, &direct}) {
        graph::drawGraphFrame(*surface, calc::Quantity::EnergyFluence);
        graph::repaintQuantityTitle(*surface, calc::Quantity::Exposure);
        graph::plotSpectrum(*surface, triangle(120), cursor, graph::kLightGreen, "0.5 keV/ch.");
    }
    graph::RecordingSurface replayed;
    logged.log.replay(replayed);
    // The size is compared first, so a difference in length shows up as counts before the full
    // comparison.
    QCOMPARE(replayed.calls().size(), direct.calls().size());
    QVERIFY(replayed.calls() == direct.calls());
}

void TestSvgSurface::clearForgetsEverythingBefore()
{
    graph::DrawingLog log;
    log.line(0, 0, 1, 1, 0);
    log.print("gone");
    // clear drops the line and the print before it but is kept as a call itself, so the replay
    // starts with clear. kWhite is written as c15.
    log.clear();
    log.filledBox(0, 690, 980, 1100, graph::kWhite);
    graph::RecordingSurface replayed;
    log.replay(replayed);
    const std::vector<std::string> expected{"clear", "fill 0,690 -> 980,1100 c15"};
    QVERIFY(replayed.calls() == expected);
}

QTEST_APPLESS_MAIN(TestSvgSurface)
#include "test_svgsurface.moc"
