#pragma once

#include <QString>

class QWidget;

namespace widgets {

/// Where the program's message boxes go. The program shows real boxes; tests install a
/// recorder with `setMessageSink` so that nothing blocks.
class MessageSink
{
public:
    virtual ~MessageSink() = default;
    /// A warning box with an OK button (refused input, failed calculation or save).
    virtual void warning(QWidget *parent, const QString &text) = 0;
    /// A plain box with an OK button (a completed save).
    virtual void information(QWidget *parent, const QString &text) = 0;
    /// A question box with Yes and No buttons, No the default (Enter or Escape answers No).
    /// True only when the user answered Yes.
    virtual bool question(QWidget *parent, const QString &text) = 0;
};

/// The sink in use: the real message boxes unless a test replaced them.
MessageSink &messages();

/// Replaces the sink (nullptr restores the real message boxes). Not owned.
void setMessageSink(MessageSink *sink);

} // namespace widgets
