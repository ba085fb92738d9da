#pragma once

// What a work log card draws: the header by phase, one line per step with its state bullet and coloured
// mentions, the footer, the fold rule, and the frames of the running indicator. The card itself only lays
// these out.

#include "conversation/worklog.h"
#include "conversation/worklogsteplistmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

class ConversationModel;

// One work log as a card shows it: a reply's (set by its row) or the loose one of a conversation (set
// `conversation` and `loose`). Changes only when the log itself changes.
class WorkLogPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(kov::ConversationModel *conversation READ conversation WRITE setConversation NOTIFY sourceChanged FINAL)
    Q_PROPERTY(bool loose READ loose WRITE setLoose NOTIFY sourceChanged FINAL)

    Q_PROPERTY(bool hasLog READ hasLog NOTIFY logChanged FINAL)
    Q_PROPERTY(bool isLive READ isLive NOTIFY logChanged FINAL)
    Q_PROPERTY(int phase READ phaseValue NOTIFY logChanged FINAL)
    Q_PROPERTY(QString headerText READ headerText NOTIFY logChanged FINAL)
    Q_PROPERTY(QString headerTone READ headerTone NOTIFY logChanged FINAL)
    Q_PROPERTY(bool headerBold READ headerBold NOTIFY logChanged FINAL)
    Q_PROPERTY(QString leadingSymbol READ leadingSymbol NOTIFY logChanged FINAL)
    Q_PROPERTY(QString leadingTone READ leadingTone NOTIFY logChanged FINAL)
    Q_PROPERTY(bool hasChevron READ hasChevron NOTIFY logChanged FINAL)
    Q_PROPERTY(QString footerText READ footerText NOTIFY logChanged FINAL)
    Q_PROPERTY(QString footerAccessibilityText READ footerAccessibilityText NOTIFY logChanged FINAL)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel NOTIFY logChanged FINAL)
    Q_PROPERTY(kov::WorkLogStepListModel *steps READ steps CONSTANT FINAL)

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
