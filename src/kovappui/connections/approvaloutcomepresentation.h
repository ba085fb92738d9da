#pragma once

// What an approval card says of where the approval stands: the store's notice and error, a sentence about its
// state, the created issue's link, who confirmed the call or why it failed, and while it waits for a decision,
// when it expires.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ApprovalCardPresentation;

class ApprovalOutcomePresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of an approval card.")

    Q_PROPERTY(QString notice READ notice NOTIFY changed FINAL)
    Q_PROPERTY(QString noticeAccessibleName READ noticeAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString error READ error NOTIFY changed FINAL)
    Q_PROPERTY(QString errorAccessibleName READ errorAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString detail READ detail NOTIFY changed FINAL)
    Q_PROPERTY(QString linkText READ linkText NOTIFY changed FINAL)
    Q_PROPERTY(QString linkAccessibleName READ linkAccessibleName NOTIFY changed FINAL)
    Q_PROPERTY(QString outcomeText READ outcomeText NOTIFY changed FINAL)
    Q_PROPERTY(QString expiryText READ expiryText NOTIFY changed FINAL)

public:
    // Made by the card, whose reading it shows.
    explicit ApprovalOutcomePresentation(ApprovalCardPresentation *card);

    // "in 10 minutes", measured from `now`.
    static QString expiryText(const QDateTime &expiresAt, const QDateTime &now);

    QString notice() const;
    // "Notice: …" and "Error: …": the notice and the error as assistive technologies read them.
    QString noticeAccessibleName() const;
    QString error() const;
    QString errorAccessibleName() const;
    QString detail() const;
    QString linkText() const;
    QString linkAccessibleName() const;
    QString outcomeText() const;
    QString expiryText() const;

Q_SIGNALS:
    void changed();

private:
    const ApprovalCardPresentation *m_card;
};

} // namespace kov
