#pragma once

// Where a pending approval came from, for the line above it in the pinned list: a routine's run, a helper
// Kov working on a delegated task, or the Kov's own chat.

#include <QString>

#include <optional>

namespace kov {

class ApprovalOrigin
{
public:
    enum class Kind { routine, task, ownChat };

    // The approval belongs to `conversationId`, a routine's conversation.
    static ApprovalOrigin routine(QString conversationId);
    // A helper Kov working on a delegated task asked for it.
    static ApprovalOrigin task(QString helperName);
    static ApprovalOrigin ownChat();

    Kind kind() const { return m_kind; }
    // Empty unless a routine origin.
    const QString &conversationId() const { return m_kind == Kind::routine ? m_text : empty(); }
    // Empty unless a task origin.
    const QString &helperName() const { return m_kind == Kind::task ? m_text : empty(); }

    // "From routine Morning digest", "From a routine" (no name, or an empty one), "From helper Kov Ada";
    // nothing for the Kov's own chat. The conversation id never shows.
    std::optional<QString> sourceLine(const std::optional<QString> &routineName) const;

    friend bool operator==(const ApprovalOrigin &, const ApprovalOrigin &) = default;

private:
    ApprovalOrigin(Kind kind, QString text);
    static const QString &empty();

    Kind m_kind;
    QString m_text;
};

} // namespace kov
