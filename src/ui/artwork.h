#pragma once

#include <QPixmap>

namespace ui {

/// The program's own small pictures, painted in code, each 32 x 32 pixels on a transparent
/// background.

/// Window icon: a glass X-ray tube over a spectrum curve.
QPixmap windowIconPicture();

/// A small sitting dog (`Picture2` of both windows).
QPixmap dogPicture();

/// A green exit sign with a white arrow pointing out of a door (`Command2` of the main window).
QPixmap exitSignPicture();

} // namespace ui
