#pragma once

// The top of an approval card: who asks for what (the delegation's heading, or the asker handed in), the
// phase's name and colours, and while the approval is not held, that it loads or why it could not be fetched.

#include "connections/approvalphase.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ApprovalCardPresentation;

class ApprovalHeaderPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of an approval card.")

    Q_PROPERTY(bool isKnown READ isKnown NOTIFY changed FINAL)
    Q_PROPERTY(QString missingText READ missingText NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(QString delegationNote READ delegationNote NOTIFY changed FINAL)
    Q_PROPERTY(QString delegationNoteAccessibleName READ delegationNoteAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString phaseTitle READ phaseTitle NOTIFY changed FINAL)
    Q_PROPERTY(QString phaseTint READ phaseTint NOTIFY changed FINAL)
    Q_PROPERTY(QString borderTint READ borderTint NOTIFY changed FINAL)
    Q_PROPERTY(QString accessibilityText READ accessibilityText NOTIFY changed FINAL)
    Q_PROPERTY(QString loadingText READ loadingText CONSTANT FINAL)

public:
    // Made by the card, whose reading it shows.
    explicit ApprovalHeaderPresentation(ApprovalCardPresentation *card);

    // The colour token of a phase's name, and of the card's edge.
    static QString phaseTint(const ApprovalPhase &phase);
    static QString borderTint(const ApprovalPhase &phase);

    bool isKnown() const;
    QString missingText() const;
    QString title() const;
    QString delegationNote() const;
    // "Delegated task. …": the note as assistive technologies read it.
    QString delegationNoteAccessibleName() const;
    QString phaseTitle() const;
    QString phaseTint() const;
    QString borderTint() const;
    // The card as assistive technologies name it: the heading and the phase.
    QString accessibilityText() const;
    static QString loadingText();

Q_SIGNALS:
    void changed();

private:
    const ApprovalCardPresentation *m_card;
};

} // namespace kov
