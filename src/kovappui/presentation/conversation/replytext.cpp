#include "replytext.h"

#include "core/markdown.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace kov {

ReplyText::ReplyText(QObject *parent)
    : QObject(parent)
{}

QString ReplyText::html(const QString &source)
{
    return Markdown::toHtml(Markdown::attributed(source));
}

bool ReplyText::openLink(const QString &address)
{
    if (!Markdown::isOpenableAddress(address))
        return false;
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

void ReplyText::copy(const QString &source)
{
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(source, QClipboard::Clipboard);
}

} // namespace kov
