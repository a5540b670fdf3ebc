#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSettings>
#include <QStyleFactory>

#include "calcstate.h"
#include "dialogwiring.h"
#include "fonts.h"
#include "kestraneversion.h"
#include "language.h"
#include "programend.h"
#include "programstate.h"
#include "startwindow.h"

namespace {

const QCommandLineOption kLanguageOption(
    QStringLiteral("lang"),
    QStringLiteral("Interface language: ja (Japanese, the default) or en (English). Kept for the "
                   "next start. The environment variable KESTRANE_LANG chooses for one session."),
    QStringLiteral("ja|en"));

/// Reads the command line: `--help` and `--version` print and end the process; an unknown
/// option, or a language other than ja and en, ends it with a message and exit code 1.
/// Returns the `--lang` value (empty when not given).
QString readCommandLine(const QCoreApplication &app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Kestrane: diagnostic X-ray tube spectra by Tucker's formula. Reads its "
                       "attenuation tables and material files from the working folder, else from "
                       "the installed data folder (share/kestrane)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(kLanguageOption);
    parser.process(app);
    const QString language = parser.value(kLanguageOption);
    if (parser.isSet(kLanguageOption) && !ui::languageNamed(language)) {
        std::fprintf(stderr, "kestrane: --lang takes ja or en, not \"%s\"\n",
                     language.toLocal8Bit().constData());
        std::exit(1);
    }
    return language;
}

/// True when the command line only asks for text (help or version), which needs no display.
bool asksForTextOnly(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char *option : {"-h", "--help", "--help-all", "-?", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // The cache folder (for the result file when the working folder is read-only) is
    // ~/.cache/kestrane, the folder the calculation core names too.
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KESTRANE_VERSION));
    if (asksForTextOnly(argc, argv)) {
        const QCoreApplication app(argc, argv);
        readCommandLine(app);
        return 0;
    }

    // The layouts are in twips at 15 twips per pixel: one device pixel per layout pixel and
    // point sizes at 96 dpi, whatever the screen says.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    const QString languageOption = readCommandLine(app);
    // Our own choices only: the system locale never changes the language.
    QSettings settings(QStringLiteral("kestrane"), QStringLiteral("kestrane"));
    ui::installLanguage(
        ui::startupLanguage(languageOption, qEnvironmentVariable("KESTRANE_LANG"), settings));
    // Lets the desktop match the windows to the menu entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrane.Kestrane"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    // The program ends through its Exit commands only; hiding the start window is not an end.
    QApplication::setQuitOnLastWindowClosed(false);
    widgets::installFontSubstitutions();
    ui::leaveProgramOnSignals();

    ui::StartWindow start(ui::programState());
    start.setDialogOpeners(ui::dialogOpeners(ui::programState()));
    start.showCentred();
    const int code = QApplication::exec();
    // A signal during a calculation ends the loop while the draw may still write the file.
    ui::deleteResultFile();
    return code;
}
