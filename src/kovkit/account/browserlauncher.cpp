#include "account/browserlauncher.h"

#include <QProcess>
#include <QStandardPaths>

#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace kov {

BrowserLauncher::BrowserLauncher(QStringList openers, QObject *parent)
    : QObject(parent)
    , m_openers(std::move(openers))
{}

BrowserLauncher::~BrowserLauncher()
{
    for (QProcess *process : findChildren<QProcess *>()) {
        process->disconnect(this);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished();
        }
    }
}

QStringList BrowserLauncher::defaultOpeners()
{
    QStringList openers{u"xdg-open"_s};
    for (const char *variable : {"DEFAULT_BROWSER", "BROWSER"})
        if (const QString named = qEnvironmentVariable(variable); !named.isEmpty())
            openers.append(named);
    openers.append({u"google-chrome"_s, u"firefox"_s});
    return openers;
}

bool BrowserLauncher::open(const QUrl &url, Ended ended)
{
    QString program;
    for (const QString &opener : std::as_const(m_openers)) {
        program = QStandardPaths::findExecutable(opener);
        if (!program.isEmpty())
            break;
    }
    if (program.isEmpty())
        return false;

    auto *process = new QProcess(this);
    // The opener runs in the background of a shell that only waits for it and reports how it ended: should
    // the app end first, the shell is stopped and the opener, with a browser it runs, goes on. The address
    // is an argument of its own, never read as shell text.
    process->setProgram(u"/bin/sh"_s);
    process->setArguments({u"-c"_s, uR"("$0" "$1" & wait $!)"_s, program, url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Told once, whichever comes first; the queued failure may come after the process is gone.
    const auto told = std::make_shared<bool>(false);
    const auto report = [process, told, ended = std::move(ended)](bool opened) {
        if (std::exchange(*told, true))
            return;
        process->deleteLater();
        if (ended)
            ended(opened);
    };
    connect(process, &QProcess::finished, this,
            [report](int code, QProcess::ExitStatus status) { report(status == QProcess::NormalExit && code == 0); });
    // Queued: a start that fails at once is still told on a later turn, as the caller expects.
    connect(
        process, &QProcess::errorOccurred, this,
        [report](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                report(false);
        },
        Qt::QueuedConnection);
    process->start();
    return true;
}

} // namespace kov

#include "moc_browserlauncher.cpp"
