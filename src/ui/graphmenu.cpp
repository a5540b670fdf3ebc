/*
 * Builds the graph's context menu from a table of items, with one translated, named action per row
 * that runs that row's function.
 */
#include "graphmenu.h"

#include <QCoreApplication>
#include <QMenu>

namespace ui {

QMenu *buildGraphMenu(QWidget *parent, std::span<const GraphMenuItem> items)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("GraphMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const GraphMenuItem &item : items) {
        QAction *action =
            menu->addAction(QCoreApplication::translate("ui::GraphMenu", item.caption));
        action->setObjectName(QString::fromLatin1(item.name));
        // The menu is the connection's context, so the connection ends when the menu deletes
        // itself on close.
        QObject::connect(action, &QAction::triggered, menu, item.run);
    }
    return menu;
}

} // namespace ui
