#pragma once

#include <functional>
#include <span>

class QMenu;
class QWidget;

namespace ui {

/// One command of the graph's context menu.
struct GraphMenuItem
{
    /// Object name of its action, e.g. "CopyImage" (tests and scripts find it by this).
    const char *name;
    /// Source text of its caption in the translation context "ui::GraphMenu", marked with
    /// QT_TRANSLATE_NOOP so the translation tools find it.
    const char *caption;
    /// What choosing it does.
    std::function<void()> run;
};

/// A menu with one action per item, in the items' order, each running its item's function when
/// triggered; owned by `parent` and deleted once it closes.
QMenu *buildGraphMenu(QWidget *parent, std::span<const GraphMenuItem> items);

} // namespace ui
