#pragma once

#include <QPixmap>

namespace dialogs {

/// The right-pointing block arrow of the export dialog's preview button and save picture,
/// drawn on a transparent square of `size` pixels.
QPixmap rightArrowPixmap(int size);

} // namespace dialogs
