#pragma once

// The browser step of a connection's sign-in, the same for a GitHub account and an MCP server: the page the
// service sent opens in the browser, and the first of these ends the wait: the page's return, the sign-in's
// expiry at the service, the user's Cancel, a newer sign-in in its place, or the caller's own cancel.

#include "core/async.h"
#include "core/clock.h"
#include "core/taskscope.h"
#include "networking/outcome.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

namespace kov {

class WebAuthenticator;

class ConnectionBrowserStep
{
public:
    // What the step waits for on the callback scheme: only its own sign-in's return ends the wait.
    struct Page
    {
        QUrl address;
        QString scheme;
        std::function<bool(const QUrl &)> belongs;
        QDateTime expiresAt; // when the service forgets the sign-in; invalid: never
    };

    // `key` names what the step signs in to, for an owner that keeps one step per connection.
    explicit ConnectionBrowserStep(QString key = {});

    const QString &key() const { return m_key; }
    bool isReplaced() const { return m_replaced; }

    // Ends the wait as cancelled by the user.
    void cancelByUser();
    // Ends the wait quietly: a newer sign-in of the same connection takes its place.
    void replace();

    // The address the sign-in page came back on. Fails with Failure::Kind::browserCancelled after
    // cancelByUser(), browserFailed once the sign-in expired or without a browser; cancelled after replace()
    // or once `cancel` is cancelled. The expiry runs in `tasks`, the owner's scope.
    static QCoro::Task<Outcome<QUrl>> run(std::shared_ptr<ConnectionBrowserStep> step,
                                          std::shared_ptr<WebAuthenticator> authenticator, Page page, Now now,
                                          Sleep sleep, TaskScope &tasks, CancelToken cancel);

    // "The server sent a sign-in address this app will not open."
    static QString unopenedPageText();
    // "The browser sign-in did not finish. Try again.": the browser's own words are not the user's business.
    static QString unfinishedText();

private:
    QString m_key;
    CancelSource m_source;
    bool m_expired = false;
    bool m_byUser = false;
    bool m_replaced = false;
};

} // namespace kov
