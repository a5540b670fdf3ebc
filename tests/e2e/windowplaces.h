#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

#include "xsession.h"

// The program's windows as a user finds them on the screen: their titles, and the places of the
// controls the tests press in twips as the window layouts give them (15 twips a pixel).

namespace e2e {

inline const QString kStartTitle = QStringLiteral("  Kestrane");
inline const QString kMainTitle =
    QStringLiteral("Diagnostic X-ray Spectrum by the Tucker's formula");
inline const QString kMessageTitle = QStringLiteral("Kestrane");
/// The result file a draw leaves in the working folder.
inline const QString kResultFile = QStringLiteral("B_SPCTL.temp");

/// A control's place in twips relative to its container: left, top, width, height.
struct Twips
{
    int left;
    int top;
    int width;
    int height;
};

inline constexpr int kTwipsPerPixel = 15;

inline constexpr Twips kStartOk{6240, 10080, 2175, 735}; // Form4 Command1 "OK"
inline constexpr Twips kDraw{13680, 8520, 2775, 495};    // Form2 Command1
inline constexpr Twips kExit{16800, 10440, 495, 495};    // Form2 Command2
inline constexpr Twips kGraph{240, 360, 13695, 7095};    // Form2 Picture3

/// A control's place in pixels in its window's client area.
inline QRect pixels(const Twips &control)
{
    return QRect(control.left / kTwipsPerPixel, control.top / kTwipsPerPixel,
                 control.width / kTwipsPerPixel, control.height / kTwipsPerPixel);
}

/// Screen point at the centre of a control of `window`, inside a container at `container`.
inline QPoint centreOf(const XWindow &window, const Twips &control, const Twips &container = {})
{
    return window.geometry.topLeft() +
           QPoint((container.left + control.left + control.width / 2) / kTwipsPerPixel,
                  (container.top + control.top + control.height / 2) / kTwipsPerPixel);
}

} // namespace e2e
