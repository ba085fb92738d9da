#pragma once

// The review of an outcome the app cannot confirm, on an approval card: for an issue, check GitHub again, say it
// was not created, or give the created issue's link; for an MCP call, say whether it took effect. The store
// settles the action (reconciles it); only the link form and the typed link are the review's own.

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

class ApprovalCardPresentation;

class ApprovalReviewPresentation : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of an approval card.")

    // Which review shows: an issue's, or an MCP call's.
    Q_PROPERTY(bool showsIssueReview READ showsIssueReview NOTIFY changed FINAL)
    Q_PROPERTY(bool showsMcpReview READ showsMcpReview NOTIFY changed FINAL)
    Q_PROPERTY(bool reconciling READ reconciling NOTIFY changed FINAL)
    Q_PROPERTY(QString actionError READ actionError NOTIFY changed FINAL)
    Q_PROPERTY(bool showsLinkForm READ showsLinkForm NOTIFY changed FINAL)
    Q_PROPERTY(QString issueLinkText READ issueLinkText WRITE setIssueLinkText NOTIFY changed FINAL)
    Q_PROPERTY(QString mcpReviewExplanation READ mcpReviewExplanation NOTIFY changed FINAL)

    Q_PROPERTY(QString checkAgainText READ checkAgainText CONSTANT FINAL)
    Q_PROPERTY(QString notCreatedText READ notCreatedText CONSTANT FINAL)
    Q_PROPERTY(QString createdText READ createdText CONSTANT FINAL)
    Q_PROPERTY(QString linkPrompt READ linkPrompt CONSTANT FINAL)
    Q_PROPERTY(QString confirmText READ confirmText CONSTANT FINAL)
    Q_PROPERTY(QString confirmNote READ confirmNote CONSTANT FINAL)
    Q_PROPERTY(QString tookEffectText READ tookEffectText CONSTANT FINAL)
    Q_PROPERTY(QString didNotTakeEffectText READ didNotTakeEffectText CONSTANT FINAL)

public:
    // Made by the card, whose approval's action it settles.
    explicit ApprovalReviewPresentation(ApprovalCardPresentation *card);

    bool showsIssueReview() const;
    bool showsMcpReview() const;
    bool reconciling() const;
    QString actionError() const;
    bool showsLinkForm() const { return m_showsLinkForm; }
    QString issueLinkText() const { return m_issueLinkText; }
    void setIssueLinkText(const QString &text);
    QString mcpReviewExplanation() const;

    static QString checkAgainText();
    static QString notCreatedText();
    static QString createdText();
    static QString linkPrompt();
    static QString confirmText();
    static QString confirmNote();
    static QString tookEffectText();
    static QString didNotTakeEffectText();

    Q_INVOKABLE void checkAgain();
    Q_INVOKABLE void notCreated();
    // Opens the link form, or closes it; the typed link stays.
    Q_INVOKABLE void toggleLinkForm();
    Q_INVOKABLE void confirmCreated();
    // The user's answer about an MCP call the app cannot confirm.
    Q_INVOKABLE void tookEffect();
    Q_INVOKABLE void didNotTakeEffect();

    // Another approval: the link form closes and the typed link goes.
    void reset();

Q_SIGNALS:
    void changed();

private:
    bool shows() const;
    void settleMcp(bool tookEffect);
    void setShowsLinkForm(bool shows);

    ApprovalCardPresentation *m_card;
    bool m_showsLinkForm = false;
    QString m_issueLinkText;
};

} // namespace kov
