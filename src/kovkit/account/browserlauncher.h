#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace kov {

// Opens web pages in the user's browser through the desktop's opener (xdg-open), run as a child process for
// each page. Whatever the opener and the browser print goes nowhere: an opener that fails prints the address
// it was given, and a sign-in page's address carries the sign-in's state. How the opener ended is reported,
// so that a sign-in does not wait for a page that never opened.
class BrowserLauncher : public QObject
{
    Q_OBJECT

public:
    // Told once, on a later turn of the event loop, whether the opener reported the page opened. An opener
    // that runs the browser itself ends only when the browser does.
    using Ended = std::function<void(bool opened)>;

    // `openers`: the programs tried in this order (a name found on the search path, or a full path); the
    // first that exists opens the page.
    explicit BrowserLauncher(QStringList openers = defaultOpeners(), QObject *parent = nullptr);
    // The openers that still run are left running: the shell that waits for each goes, the opener stays.
    ~BrowserLauncher() override;

    // xdg-open; then, where it is missing, the browser the environment names ($DEFAULT_BROWSER, $BROWSER)
    // and a few common browsers.
    static QStringList defaultOpeners();

    // Starts the opener with `url` as its one argument. False, with nothing started, when no opener exists.
    bool open(const QUrl &url, Ended ended = {});

private:
    QStringList m_openers;
};

} // namespace kov
