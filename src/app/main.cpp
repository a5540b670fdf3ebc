#include <QApplication>
#include <QStyleFactory>

#include "calcstate.h"
#include "dialogwiring.h"
#include "fonts.h"
#include "startwindow.h"

int main(int argc, char *argv[])
{
    // The layouts are in twips at 15 twips per pixel: one device pixel per layout pixel and
    // point sizes at 96 dpi, whatever the screen says.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The program ends through its Exit commands only; hiding the start window is not an end.
    QApplication::setQuitOnLastWindowClosed(false);
    ui::installFontSubstitutions();

    ui::StartWindow start(calc::shared());
    start.setDialogOpeners(ui::dialogOpeners(calc::shared()));
    start.showCentred();
    return QApplication::exec();
}
