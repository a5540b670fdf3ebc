/*
 * Builds and fills the curve-list window: a table that can be neither edited nor selected, with a
 * copy button under it. setCurves rebuilds every row from the records, walking them from the back
 * so the newest curve lands in row 0, and then widens the window to fit. tabSeparated reads the
 * texts back out of the table cells, so the copied text matches what is shown. Column positions
 * come from the constants below and from the order of kFigures, which both the headings and each
 * row follow.
 */
#include "curvelist.h"

#include <algorithm>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

#include "numberformat.h"
#include "palette.h"
#include "qualityfigures.h"

namespace ui {

namespace {

// Column 0 holds only a coloured background, column 1 the conditions, and the figures start at
// column 2 in kFigures order.
constexpr int kSwatchColumn = 0;
constexpr int kConditionsColumn = 1;
constexpr int kFirstFigureColumn = 2;
/// The layout's margin around the table, each side.
constexpr int kMargin = 12;

/// One figure column: its heading and which figure it shows, rounded how.
struct FigureColumn
{
    const char *heading; ///< source text in the context "ui::CurveListWindow"
    calc::QualityFigure figure;
    // The pattern handed to calc::formatPattern: "0.00" for half-value layers and homogeneity,
    // "0.0" for the energies.
    const char *pattern;
};

// The column count, the headings and the row cells all come from this array, so an added entry
// adds a column. QT_TRANSLATE_NOOP only marks the headings; the constructor translates them with
// tr, whose context ui::CurveListWindow matches the one given here.
constexpr FigureColumn kFigures[] = {
    {QT_TRANSLATE_NOOP("ui::CurveListWindow", "第1半価層 (mmAl)"), calc::QualityFigure::Hvl1Al,
     "0.00"},
    {QT_TRANSLATE_NOOP("ui::CurveListWindow", "第2半価層 (mmAl)"), calc::QualityFigure::Hvl2Al,
     "0.00"},
    {QT_TRANSLATE_NOOP("ui::CurveListWindow", "均等度"), calc::QualityFigure::HomogeneityAl,
     "0.00"},
    {QT_TRANSLATE_NOOP("ui::CurveListWindow", "平均エネルギー (keV)"),
     calc::QualityFigure::MeanEnergy, "0.0"},
    {QT_TRANSLATE_NOOP("ui::CurveListWindow", "実効エネルギー (keV)"),
     calc::QualityFigure::EffectiveEnergy, "0.0"},
};

QString figureText(const std::optional<double> &value, const char *pattern)
{
    // An undefined figure shows as an em dash instead of a number.
    return value ? QString::fromStdString(calc::formatPattern(*value, pattern))
                 : QStringLiteral("—");
}

} // namespace

CurveListWindow::CurveListWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CurveList"));
    setWindowTitle(tr("曲線一覧"));

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("CurveTable"));
    // Two fixed columns plus one per figure: 7 with the five entries of kFigures.
    m_table->setColumnCount(kFirstFigureColumn + static_cast<int>(std::size(kFigures)));
    // The swatch column has an empty heading.
    QStringList headings{QString(), tr("条件")};
    for (const FigureColumn &column : kFigures) {
        headings.append(tr(column.heading));
    }
    m_table->setHorizontalHeaderLabels(headings);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Every column sizes to its contents except the swatch column, which stays fixed at 28 pixels.
    m_table->horizontalHeader()->setSectionResizeMode(kSwatchColumn, QHeaderView::Fixed);
    m_table->setColumnWidth(kSwatchColumn, 28);

    m_copy = new QPushButton(tr("タブ区切りでコピー"), this);
    m_copy->setObjectName(QStringLiteral("CopyCurves"));
    // Room for the caption in any language, beside the style's margins.
    m_copy->setMinimumWidth(m_copy->fontMetrics().horizontalAdvance(m_copy->text()) +
                            4 * style()->pixelMetric(QStyle::PM_ButtonMargin));
    connect(m_copy, &QPushButton::clicked, this, &CurveListWindow::copyToClipboard);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_copy);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(900, 260);
}

void CurveListWindow::setCurves(const CurveRecords &curves)
{
    // setRowCount drops the surplus rows when the list shrinks; every remaining cell is replaced
    // below, and the table owns each new item and deletes the one it replaces.
    m_table->setRowCount(static_cast<int>(curves.size()));
    int row = 0;
    // Reverse iteration puts the last record, the newest, in row 0: records A, B, C (oldest first)
    // give rows C, B, A.
    for (auto curve = curves.rbegin(); curve != curves.rend(); ++curve, ++row) {
        auto *swatch = new QTableWidgetItem;
        // The record holds a palette index; paletteColor turns it into the swatch's RGB.
        const graph::Rgb rgb = graph::paletteColor(curve->color);
        swatch->setBackground(QColor(rgb.red, rgb.green, rgb.blue));
        m_table->setItem(row, kSwatchColumn, swatch);
        m_table->setItem(row, kConditionsColumn, new QTableWidgetItem(curve->conditions));
        int column = kFirstFigureColumn;
        for (const FigureColumn &figure : kFigures) {
            // Each figure is looked up in the record's optional quality and rounded with its
            // column's pattern.
            auto *item = new QTableWidgetItem(
                figureText(calc::figureValue(curve->quality, figure.figure), figure.pattern));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column++, item);
        }
    }
    // Wide enough for every column, as far as the screen allows.
    m_table->resizeColumnsToContents();
    // Header length plus both frame edges, the vertical scroll bar's width and the layout margin
    // on each side.
    const int wanted = m_table->horizontalHeader()->length() + 2 * m_table->frameWidth() +
                       m_table->verticalScrollBar()->sizeHint().width() + 2 * kMargin;
    int widest = wanted;
    // Without a screen the wanted width is used without clamping.
    if (const QScreen *shown = screen()) {
        widest = std::min(wanted, shown->availableGeometry().width());
    }
    // The window only grows here; it keeps its width when the curves get fewer or narrower.
    if (width() < widest) {
        resize(widest, height());
    }
}

QString CurveListWindow::tabSeparated() const
{
    QStringList lines;
    QStringList header;
    // The swatch column is left out, so each line starts with the conditions; the headings come
    // from the header items, in the current language.
    for (int column = kConditionsColumn; column < m_table->columnCount(); ++column) {
        header.append(m_table->horizontalHeaderItem(column)->text());
    }
    lines.append(header.join(QLatin1Char('\t')));
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QStringList cells;
        for (int column = kConditionsColumn; column < m_table->columnCount(); ++column) {
            // Every cell from column 1 on has an item, because setCurves fills every row it
            // creates.
            cells.append(m_table->item(row, column)->text());
        }
        lines.append(cells.join(QLatin1Char('\t')));
    }
    // Joined with line breaks and ended with one: a header and two curves give three lines and
    // three line breaks.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CurveListWindow::copyToClipboard()
{
    QApplication::clipboard()->setText(tabSeparated());
}

void CurveListWindow::open()
{
    // raise and activateWindow bring an already open window to the front as well as showing a
    // hidden one.
    show();
    raise();
    activateWindow();
}

} // namespace ui
