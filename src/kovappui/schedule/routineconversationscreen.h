#pragma once

// A routine's own conversation, read-only, in a sheet over the window. Each opening is a new request (its
// own id, the routine as it was when opened); the conversation model is the account's one for the
// routine's conversation, so reopening shows the same transcript. The conversation screen's own views
// show it: this object hands them the record that names the conversation and the read-only model.

#include "schedule/routineconversationrequest.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ConversationModel;
class ConversationScreen;
class KovsFeature;

class RoutineConversationScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The account's Kovs, whose conversations hold the routine's history.
    Q_PROPERTY(kov::KovsFeature *kovs READ kovs WRITE setKovs NOTIFY changed FINAL)
    Q_PROPERTY(kov::RoutineConversationRequest *request READ request WRITE setRequest NOTIFY changed FINAL)
    // The Kovs feature gave a conversation model for the routine; "Not available" otherwise.
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY changed FINAL)
    // The owning Kov's name, ": " and the routine's name.
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(kov::ConversationModel *conversation READ conversation NOTIFY changed FINAL)
    Q_PROPERTY(QString closeText READ closeText CONSTANT FINAL)
    Q_PROPERTY(QString unavailableText READ unavailableText CONSTANT FINAL)

public:
    explicit RoutineConversationScreen(QObject *parent = nullptr);

    KovsFeature *kovs() const;
    void setKovs(KovsFeature *kovs);
    RoutineConversationRequest *request() const { return m_request; }
    void setRequest(RoutineConversationRequest *request);

    bool isAvailable() const;
    QString title() const;
    ConversationModel *conversation() const;

    static QString closeText() { return tr("Close"); }
    static QString unavailableText() { return tr("Not available"); }

    // Gives the conversation screen the routine's record and the read-only model.
    Q_INVOKABLE void show(kov::ConversationScreen *screen) const;

Q_SIGNALS:
    void changed();

private:
    void resolve();

    QPointer<KovsFeature> m_kovs;
    QPointer<RoutineConversationRequest> m_request;
    QPointer<ConversationModel> m_conversation;
};

} // namespace kov
