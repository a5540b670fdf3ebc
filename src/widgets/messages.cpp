/*
 * Routes the program's message boxes through one replaceable sink: messages() returns the
 * installed sink, or else a fixed set of toolkit boxes, all titled by the same program title.
 */
#include "messages.h"

#include <QMessageBox>

namespace widgets {

namespace {

const QString kTitle = QStringLiteral("Kestrane");

class BoxSink final : public MessageSink
{
public:
    void warning(QWidget *parent, const QString &text) override
    {
        QMessageBox::warning(parent, kTitle, text, QMessageBox::Ok);
    }

    void information(QWidget *parent, const QString &text) override
    {
        // A box built by hand, since the toolkit's shortcut boxes carry an icon; exec() blocks
        // until OK.
        QMessageBox box(QMessageBox::NoIcon, kTitle, text, QMessageBox::Ok, parent);
        box.exec();
    }

    bool question(QWidget *parent, const QString &text) override
    {
        return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
};

BoxSink g_boxes;
// Not owned; while null, messages() answers with g_boxes, so a test must reset it before its sink
// dies.
MessageSink *g_sink = nullptr;

} // namespace

MessageSink &messages()
{
    return g_sink != nullptr ? *g_sink : g_boxes;
}

void setMessageSink(MessageSink *sink)
{
    g_sink = sink;
}

} // namespace widgets
