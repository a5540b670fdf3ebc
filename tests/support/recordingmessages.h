#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "messages.h"

namespace testsupport {

/// Records the program's message boxes instead of showing them, in the order they came, and
/// answers every question with `answer` (No unless a test says otherwise). It is the program's
/// message sink from construction to destruction; the real boxes are back once it is gone.
class RecordingMessages final : public widgets::MessageSink
{
public:
    enum class Kind
    {
        Warning,
        Information,
        Question,
    };

    struct Message
    {
        Kind kind;
        QString text;
    };

    RecordingMessages() { widgets::setMessageSink(this); }

    ~RecordingMessages() override { widgets::setMessageSink(nullptr); }

    RecordingMessages(const RecordingMessages &) = delete;
    RecordingMessages &operator=(const RecordingMessages &) = delete;

    void warning(QWidget *, const QString &text) override
    {
        m_messages.append({Kind::Warning, text});
    }

    void information(QWidget *, const QString &text) override
    {
        m_messages.append({Kind::Information, text});
    }

    bool question(QWidget *, const QString &text) override
    {
        m_messages.append({Kind::Question, text});
        return answer;
    }

    /// Every box so far, oldest first.
    const QList<Message> &all() const { return m_messages; }

    QStringList warnings() const { return texts(Kind::Warning); }

    QStringList informations() const { return texts(Kind::Information); }

    QStringList questions() const { return texts(Kind::Question); }

    bool answer = false;

private:
    QStringList texts(Kind kind) const
    {
        QStringList found;
        for (const Message &message : m_messages) {
            if (message.kind == kind) {
                found.append(message.text);
            }
        }
        return found;
    }

    QList<Message> m_messages;
};

} // namespace testsupport
