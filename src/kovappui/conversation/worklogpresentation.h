#pragma once

// What a work log card draws: the header by phase, one line per step with its state bullet and coloured
// mentions, the footer, the fold rule, and the frames of the running indicator. The card itself only lays
// these out.

#include "conversation/worklog.h"
#include "core/listmodel.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class ConversationModel;

// The still rules of the card, its step lines and its spinner. Colours are named by their theme token
// ("emberText", "muted", …) so the view reads them from the theme.
class WorkLogRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString frozenGlyph READ frozenGlyph CONSTANT)
    Q_PROPERTY(int frameInterval READ frameInterval CONSTANT)

public:
    struct Bullet
    {
        QString glyph;
        QString tone;
        friend bool operator==(const Bullet &, const Bullet &) = default;
    };

    explicit WorkLogRules(QObject *parent = nullptr);

    static Bullet bullet(WorkLogStep::State state);
    static QString stateWord(WorkLogStep::State state);
    // The step text, its state word and the detail when there is one, joined by ". ".
    static QString accessibilityText(const WorkLogStep &step);
    // A running or waiting log is never folded; otherwise the user's choice, else `startsCollapsed`.
    static bool isCollapsed(WorkLog::Phase phase, bool startsCollapsed, std::optional<bool> choice);
    static bool isLive(WorkLog::Phase phase);
    // The footer as read aloud: its two figures as two sentences.
    static QString footerAccessibilityText(const QString &footer);
    // The escaped step text with its mentions in `mention` and the rest in `text`, as rich text.
    static QString lineHtml(const QList<WorkLogStep::Segment> &segments, const QColor &text, const QColor &mention);

    // The ten frames of the running indicator, and the glyph it shows when it must keep still.
    static QString frame(int index);
    static QString frozenGlyph() { return QStringLiteral("\u205d"); }
    static int frameInterval() { return 80; } // milliseconds
    // The frame every spinner shows at that moment (milliseconds since the Unix epoch), counted from
    // 2001-01-01 so all spinners on screen turn together.
    static int frameAt(double msSinceEpoch);

    // `choice` is undefined until the user toggled the card, else a Boolean.
    Q_INVOKABLE static bool collapsed(int phase, bool startsCollapsed, const QVariant &choice);
    // "Shows the steps" while folded, "Hides the steps" while open.
    Q_INVOKABLE static QString toggleHint(bool collapsed);
    // `frameOverride` below 0 means none; a still spinner shows the frozen glyph.
    Q_INVOKABLE static QString spinnerGlyph(int frameOverride, bool still, double msSinceEpoch);
    // `segments`: the segments role of a step line.
    Q_INVOKABLE static QString lineHtml(const QVariantList &segments, const QColor &text, const QColor &mention);
};

// The steps of one work log, one row per step.
class WorkLogStepListModel : public ListModel<WorkLogStep>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a transcript row.")

public:
    enum Role {
        StepIdRole = Qt::UserRole + 1,
        BulletRole,
        BulletToneRole, // a theme colour name
        SegmentsRole,   // list of {text, isMention}
        LineTextRole,   // the step text as it stands
        HasDetailRole,  // true even for an empty detail
        DetailRole,
        AccessibilityTextRole,
    };
    Q_ENUM(Role)

    explicit WorkLogStepListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const WorkLogStep &row, int role) const override;
};

// One work log as a card shows it: a reply's (set by its row) or the loose one of a conversation (set
// `conversation` and `loose`). Changes only when the log itself changes.
class WorkLogPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY sourceChanged)
    Q_PROPERTY(bool loose READ loose WRITE setLoose NOTIFY sourceChanged)

    Q_PROPERTY(bool hasLog READ hasLog NOTIFY logChanged)
    Q_PROPERTY(bool isLive READ isLive NOTIFY logChanged)
    Q_PROPERTY(int phase READ phaseValue NOTIFY logChanged)
    Q_PROPERTY(QString headerText READ headerText NOTIFY logChanged)
    Q_PROPERTY(QString headerTone READ headerTone NOTIFY logChanged)
    Q_PROPERTY(bool headerBold READ headerBold NOTIFY logChanged)
    Q_PROPERTY(QString leadingSymbol READ leadingSymbol NOTIFY logChanged)
    Q_PROPERTY(QString leadingTone READ leadingTone NOTIFY logChanged)
    Q_PROPERTY(bool hasChevron READ hasChevron NOTIFY logChanged)
    Q_PROPERTY(QString footerText READ footerText NOTIFY logChanged)
    Q_PROPERTY(QString footerAccessibilityText READ footerAccessibilityText NOTIFY logChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY logChanged)
    Q_PROPERTY(kov::WorkLogStepListModel *steps READ steps CONSTANT)

public:
    explicit WorkLogPresentation(QObject *parent = nullptr);

    ConversationModel *conversation() const;
    void setConversation(ConversationModel *conversation);
    bool loose() const { return m_loose; }
    void setLoose(bool loose);

    // A reply's log, set by its row; nothing hides the card.
    void setLog(const std::optional<WorkLog> &log);
    const std::optional<WorkLog> &log() const { return m_log; }

    bool hasLog() const { return m_log.has_value(); }
    bool isLive() const;
    int phaseValue() const { return m_log ? int(m_log->phase) : int(WorkLog::Phase::finished); }
    QString headerText() const { return m_log ? m_log->headerText() : QString(); }
    QString headerTone() const;
    bool headerBold() const { return isLive(); }
    QString leadingSymbol() const;
    QString leadingTone() const;
    bool hasChevron() const { return m_log && !isLive(); }
    QString footerText() const;
    QString footerAccessibilityText() const;
    QString accessibilityLabel() const;
    WorkLogStepListModel *steps() const { return m_steps; }

Q_SIGNALS:
    void sourceChanged();
    void logChanged();

private:
    void follow();

    QPointer<ConversationModel> m_conversation;
    bool m_loose = false;
    QMetaObject::Connection m_looseConnection;
    std::optional<WorkLog> m_log;
    WorkLogStepListModel *m_steps;
};

} // namespace kov
