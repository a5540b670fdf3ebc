/*
 * Builds the start window from a fixed twip layout, with a sample graph rendered at construction,
 * and wires its two buttons: OK opens the main window, while Exit and the close box call
 * leaveProgram. The main window is held through a QPointer, so once it is destroyed the next OK
 * builds a new one with the stored dialog openers. Each OK resets SpectrumMax and the main
 * window's settings before showing it and hiding this window.
 */
#include "startwindow.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "artwork.h"
#include "calcstate.h"
#include "captionfit.h"
#include "controls.h"
#include "fonts.h"
#include "programend.h"
#include "request.h"
#include "samplegraph.h"

namespace ui {

namespace {

// Design geometry in twips, looked up by control name; rect() gives the pixel rectangle.
constexpr widgets::TwipGeometry kLayout[] = {
    {"Label3", 2280, 480, 10080, 720},    {"Label4", 2235, 435, 10080, 720},
    {"Label1", 4920, 1440, 5085, 615},    {"Label2", 2280, 2160, 4050, 615},
    {"Label9", 6600, 2240, 4170, 465},    {"Label8", 11160, 2160, 1620, 615},
    {"Picture1", 720, 3000, 13215, 6855}, {"Label6", 1680, 10320, 3060, 465},
    {"Label7", 1635, 10275, 3060, 465},   {"Picture2", 11520, 10200, 480, 480},
    {"Command1", 6240, 10080, 2175, 735}, {"Command3", 12480, 10080, 1455, 735},
};

// Client area in twips; build fixes the window to its pixel size.
constexpr int kClientWidth = 14805;
constexpr int kClientHeight = 11085;

const widgets::TwipGeometry &at(std::string_view name)
{
    return widgets::geometryOf(kLayout, name);
}

/// A picture box with a 3-D border showing an image from its top-left corner, cut off at the
/// border; the window colour shows where the image does not reach.
class ImageBox final : public QFrame
{
public:
    ImageBox(const QImage &image, QWidget *parent)
        : QFrame(parent)
        , m_image(image)
    {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The painter is scoped so it ends before QFrame::paintEvent paints the border over
            // the image.
            QPainter painter(this);
            // Clipping to the contents keeps a large image off the border; a small one leaves the
            // window colour showing.
            painter.setClipRect(contentsRect());
            painter.drawImage(contentsRect().topLeft(), m_image);
        }
        QFrame::paintEvent(event);
    }

private:
    QImage m_image;
};

/// A label sized to its text from its design top-left corner (an auto-sized label).
void fitToText(QLabel *label)
{
    // Keeps the top-left corner from the layout and takes the size the text needs.
    label->resize(label->sizeHint());
}

} // namespace

StartWindow::StartWindow(calc::CalcState &state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    // build comes first, so fitCaptions and the connections find the labels and buttons it
    // creates.
    build();
    // Translated captions that would be clipped get a smaller font.
    widgets::fitCaptions(this);
    connect(m_ok, &QPushButton::clicked, this, &StartWindow::openMainWindow);
    connect(m_exit, &QPushButton::clicked, this, [] { leaveProgram(); });
}

StartWindow::~StartWindow()
{
    // data() is null once the main window is gone, and deleting null does nothing.
    delete m_mainWindow.data();
}

void StartWindow::build()
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("  Kestrane"));
    setWindowIcon(QIcon(windowIconPicture()));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(widgets::px(kClientWidth), widgets::px(kClientHeight));

    const QString title = tr("診断Ｘ線スペクトルの近似計算");
    const QFont titleFont = widgets::designFont(widgets::kMaruGothic, 36);
    widgets::addLabel(this, at("Label3"), title, titleFont, Qt::AlignLeft, widgets::kYellow);
    // The same title sits 45 twips up and to the left, added later so the red copy lies over the
    // yellow one.
    widgets::addLabel(this, at("Label4"), title, titleFont, Qt::AlignLeft, widgets::kRed);

    const QFont meiryo = widgets::designFont(widgets::kMeiryo, 20.25);
    widgets::addLabel(this, at("Label1"), tr("Tucker による近似式で計算"), meiryo);
    widgets::addLabel(this, at("Label2"), tr("光子エネルギー間隔："), meiryo);
    widgets::addLabel(this, at("Label9"), QStringLiteral("0.2, 0.5, 1.0 keV/channel"),
                      widgets::designFont(widgets::kTimes, 20.25));
    widgets::addLabel(this, at("Label8"), tr("から選択"), meiryo);

    // The sample graph is computed once, here, and kept in the box.
    auto *sample = new ImageBox(renderSampleGraph(), this);
    sample->setObjectName(QStringLiteral("Picture1"));
    sample->setGeometry(at("Picture1").rect());

    const QFont nameFont = widgets::designFont(widgets::kTimes, 20.25, true, true);
    fitToText(widgets::addLabel(this, at("Label6"), QStringLiteral("Kestrane"), nameFont,
                                Qt::AlignLeft, widgets::kYellow));
    fitToText(widgets::addLabel(this, at("Label7"), QStringLiteral("Kestrane"), nameFont,
                                Qt::AlignLeft, widgets::kRed));

    auto *dog = new QLabel(this);
    dog->setObjectName(QStringLiteral("Picture2"));
    dog->setGeometry(at("Picture2").rect());
    dog->setPixmap(dogPicture());
    dog->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_ok = widgets::addCommand(this, at("Command1"), QStringLiteral("OK"), meiryo,
                               widgets::kLightYellow);
    m_exit = widgets::addCommand(this, at("Command3"), QStringLiteral("Exit"),
                                 widgets::designFont(widgets::kMeiryo, 18), widgets::kLightYellow);
}

void StartWindow::showCentred()
{
    widgets::centreOnScreen(this);
    show();
}

void StartWindow::openMainWindow()
{
    // Reused while it exists; built only before the first OK or after a close destroyed the last
    // one.
    if (!m_mainWindow) {
        m_mainWindow = new MainWindow(m_state, this);
        m_mainWindow->setDialogOpeners(m_openers);
    }
    m_mainWindow->setWindowTitle(
        QStringLiteral("Diagnostic X-ray Spectrum by the Tucker's formula"));
    m_mainWindow->setTuckerCaption(QStringLiteral("by Tucker"));
    // Zeroed before InitSettings, so no earlier session's maximum carries into the new one.
    m_state.SpectrumMax = 0;
    m_mainWindow->InitSettings();
    // The angle box is filled once more after the main window's own defaults: with the same
    // default, written as the box shows it ("12").
    m_mainWindow->setTargetAngleText(QString::number(calc::Request{}.angleDeg));
    m_mainWindow->showCentred();
    hide();
}

void StartWindow::closeEvent(QCloseEvent *event)
{
    // Accepted, then the program is left the same way Exit leaves it.
    event->accept();
    leaveProgram();
}

} // namespace ui
