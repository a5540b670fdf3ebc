#pragma once

#include <array>
#include <functional>
#include <optional>

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "calculation.h"
#include "channelwidth.h"
#include "cursorreadout.h"
#include "curverecord.h"
#include "graphmenu.h"
#include "mainwindowlink.h"
#include "resultfilerecord.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace graph {
class Surface;
struct CursorView;
} // namespace graph

namespace widgets {
class GraphView;
}

namespace ui {

class CurveListWindow;
class QualityStrip;
class MainWindow;

/// What opens the three modeless dialogs of the main window. Each receives the main window
/// (as parent widget and as the dialogs' link to it); an empty function does nothing.
struct DialogOpeners
{
    std::function<void(MainWindow &)> openMaterialFilterDialog; ///< `Command4` "設定"
    std::function<void(MainWindow &)> openDataExportDialog; ///< `Command7` "スペクトルデータ保存"
    std::function<void(MainWindow &)> openImageExportDialog; ///< `Command8` "グラフ画像保存"
};

/// The main window "Diagnostic X-ray Spectrum by the Tucker's formula": the inputs of a
/// calculation, the spectrum graph `Picture3` with its cursor readout, the display options and
/// the commands. Built in code from one geometry table (twips); unloaded when closed
/// (WA_DeleteOnClose) and rebuilt by the start window at the next OK.
///
/// Two states: no spectrum (quantity and channel-width options enabled, save commands disabled,
/// beam-quality strip empty) and spectrum drawn (the reverse, the strip showing the newest
/// curve), entered only by a completed draw and left by the reset.
/// While a calculation runs (`calculationRunning()`), no handler acts: the draw, the reset,
/// the options, the exit button and the close are refused until it has returned.
/// Object name `Form2`.
class MainWindow final : public QWidget, public dialogs::MainWindowLink
{
    Q_OBJECT

public:
    /// `startWindow` is shown again when this window is closed.
    MainWindow(calc::CalcState &state, QWidget *startWindow, QWidget *parent = nullptr);
    ~MainWindow() override;

    void setDialogOpeners(DialogOpeners openers) { m_openers = std::move(openers); }

    /// Puts the window and the shared state into their defaults and draws the empty frame.
    void InitSettings();

    /// Sets the two "by Tucker" captions (`Label36` in front, `Label35` its shadow).
    void setTuckerCaption(const QString &text);

    /// Sets `Text5`, the target angle.
    void setTargetAngleText(const QString &text);

    /// Shows the window centred on the screen.
    void showCentred();

    /// The filter list picture box (`Picture1`), user units of 16.500076 x 16.875069 twips.
    graph::Surface &filterList();
    void setFilterCommandEnabled(bool enabled) override;
    void materialTitleRead(const std::string &title) override;
    void addMaterialFilter(const calc::MaterialFile &material, double thicknessMm) override;
    QString channelWidthCaption() const override;
    QImage graphImage() const override;

    QByteArray resultFileDigest() const override { return m_resultFile.digest(); }

    std::optional<calc::ChannelWidth> spectrumWidth() const override
    {
        return m_resultFile.width();
    }

    bool calculationRunning() const override { return m_calculating; }

    /// The curves on the graph, oldest first (empty after a reset).
    const CurveRecords &curves() const { return m_curves; }

    /// The graph's context menu as a table: one row per command, in menu order. A new command
    /// of the menu is one more row here.
    std::vector<GraphMenuItem> graphMenuItems();

    /// The graph's cursor: the curve colour, whether it is on and its channel.
    const graph::CursorState &cursor() const { return m_cursor; }

    /// Lays the measured spectrum in the file at `path` over the graph in the chosen colour (a
    /// thin staircase on the channel width's grid, normalised like the computed curves), and
    /// shows its file name and beam quality in the strip; the graph then counts as drawn. A file
    /// that cannot be read is refused with a message, nothing changed. False when refused (also
    /// while a calculation runs).
    bool overlayMeasured(const QString &path);

    /// Asks for a spectrum file and lays it over the graph: the graph's right-click menu item
    /// "測定スペクトルを重ねる…".
    void chooseMeasuredSpectrum();

signals:
    /// A draw has completed (steps up to the locking of the options); not emitted on error.
    void spectrumDrawn();
    /// The reset took the drawn spectrum away: the result file belongs to no spectrum on show.
    void spectrumCleared();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildPanels();
    void buildGraph();
    void buildRightColumn();
    void buildEnergyInterval();
    void buildIrradiation();
    void buildCommands();
    void buildQualityStrip();
    void buildMeasuredOverlay();
    /// Takes a drag of files over the graph and their drop; true when `event` was one.
    bool measuredDropEvent(QObject *watched, QEvent *event);
    void connectHandlers();
    /// Puts the default inputs into their boxes (all but the target angle) and the default
    /// quantity and channel width into their options, the state and the width caption.
    void showDefaults();
    /// `handler` as a slot that does nothing while a calculation runs.
    template <typename Handler> auto unlessCalculating(Handler handler);

    void drawSpectrum();
    /// True, after a warning with the box focused and its text selected, when a filter
    /// thickness box reads below 0.
    bool thicknessRefused();
    calc::Request readRequest();
    void yieldOnce();
    void plotCurve(const calc::CalcState &state);
    void showCalcFailure(const QString &text);

    void chooseQuantity(calc::Quantity quantityMode);
    void chooseChannelWidth(calc::ChannelWidth channelWidthMode);
    void chooseRectifier(calc::Waveform rectifierMode);
    void reset();
    void releaseFilters();
    void openDialog(const std::function<void(MainWindow &)> &opener);
    void exitProgram();

    void showGraphMenu(const QPoint &position);
    void copyGraphImage();
    void saveGraphAs(const QString &suffix);
    void openCurveList();
    void recordCurve(const QString &conditions, const std::optional<calc::BeamQuality> &quality);
    void forgetCurves();

    void cursorMoved(double x, double y);
    void previewKey(QWidget *receiver, QEvent *event);
    void showCursor(const graph::CursorView &view);
    void setQuantityCaptions(calc::Quantity quantityMode);
    void setChannelWidthCaption(calc::ChannelWidth channelWidthMode);
    void setSpectrumOptionsEnabled(bool enabled);

    calc::CalcState &m_state;
    QPointer<QWidget> m_startWindow;
    DialogOpeners m_openers;
    bool m_calculating = false;
    graph::CursorState m_cursor;
    /// The result file of the last completed draw (nothing held: no spectrum on show).
    ResultFileRecord m_resultFile;
    double m_channelWidthFactor = 1;
    const QEvent *m_previewedKey = nullptr;
    QPointer<QWidget> m_previewedAt;

    widgets::GraphView *m_graph = nullptr;
    widgets::GraphView *m_filterList = nullptr;
    QLabel *m_quantityCaption = nullptr;
    QLabel *m_widthCaption = nullptr;
    QLabel *m_tuckerCaption = nullptr;
    QLabel *m_tuckerShadow = nullptr;
    QLineEdit *m_tubeVoltage = nullptr;
    QLineEdit *m_inherentFilterAl = nullptr;
    QLineEdit *m_addedFilterAl = nullptr;
    QLineEdit *m_addedFilterCu = nullptr;
    QLineEdit *m_targetAngle = nullptr;
    QLineEdit *m_cursorEnergy = nullptr;
    QLineEdit *m_cursorValue = nullptr;
    QCheckBox *m_setReference = nullptr;
    QPushButton *m_draw = nullptr;
    QPushButton *m_exit = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_setFilter = nullptr;
    QPushButton *m_releaseFilter = nullptr;
    QPushButton *m_saveData = nullptr;
    QPushButton *m_saveImage = nullptr;
    /// Beam quality of the newest curve, in a strip below every other control.
    QualityStrip *m_qualityStrip = nullptr;
    /// The material filters set, filter 1 first, each with the width it was set on; the state
    /// holds their coefficients as the dialog set them.
    std::vector<calc::FilterRequest> m_filters;
    /// Titles of the material filters set, filter 1 first (for the strip's conditions).
    QStringList m_filterNames;
    /// Every curve on the graph, oldest first, and the curve list window showing them.
    CurveRecords m_curves;
    QPointer<CurveListWindow> m_curveList;

    /// The curve colour options of `Frame1`.
    struct ColourOptions
    {
        QRadioButton *red = nullptr;     ///< `Option1`
        QRadioButton *blue = nullptr;    ///< `Option2`
        QRadioButton *green = nullptr;   ///< `Option3`
        QRadioButton *magenta = nullptr; ///< `Option4`
        QRadioButton *cyan = nullptr;    ///< `Option5`
        QRadioButton *black = nullptr;   ///< `Option6`
    };

    /// One option per mode, in mode order 1..3.
    using ModeOptions = std::array<QRadioButton *, 3>;

    ColourOptions m_colour;
    ModeOptions m_rectifierOptions{};    ///< `Option7`..`Option9`
    ModeOptions m_quantityOptions{};     ///< `Option10`..`Option12`
    ModeOptions m_channelWidthOptions{}; ///< `Option15`..`Option17`
};

} // namespace ui
