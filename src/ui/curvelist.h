#pragma once

#include <QWidget>

#include "curverecord.h"

class QPushButton;
class QTableWidget;

namespace ui {

/// The curve list: a small modeless window listing every curve on the graph, newest first, with
/// its colour swatch, its brief conditions and its beam-quality figures in columns (first and
/// second aluminium half-value layers, homogeneity, mean and effective energy, as the strip
/// rounds them; "—" where undefined). Its button copies the list, header first, as tab-separated
/// text. The main window creates it once, keeps it current with `setCurves` and shows it with
/// `open`. Object name `CurveList`.
class CurveListWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit CurveListWindow(QWidget *parent = nullptr);

    /// Shows `curves` (oldest first), newest on top.
    void setCurves(const CurveRecords &curves);

    /// Shows, raises and activates the window.
    void open();

    /// The list as tab-separated text: a header line, then one line per curve, newest first.
    QString tabSeparated() const;

private:
    void copyToClipboard();

    QTableWidget *m_table = nullptr;
    QPushButton *m_copy = nullptr;
};

} // namespace ui
