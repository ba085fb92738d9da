#include "replytext.h"

#include "core/markdown.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace kov {

ReplyText::ReplyText(QObject *parent)
    : QObject(parent)
{}

QString ReplyText::html(const QString &source)
{
    return Markdown::toHtml(Markdown::attributed(source));
}

QString ReplyText::html(const QString &source, const QString &openFence)
{
    return Markdown::toHtml(Markdown::attributed(source, openFence));
}

QString ReplyText::proseHtml(const QString &source, const QColor &linkColor)
{
    return proseHtml(source, linkColor, QString());
}

QString ReplyText::proseHtml(const QString &source, const QColor &linkColor, const QString &openFence)
{
    QString body = html(source, openFence);
    // Every "<a " here is one written by the renderer: text that looked like a tag is escaped by now.
    if (linkColor.isValid())
        body.replace(u"<a href="_s, u"<a style=\"color:%1\" href="_s.arg(linkColor.name(QColor::HexRgb)));
    return u"<p style=\"line-height:125%\">"_s + body + u"</p>"_s;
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

#include "moc_replytext.cpp"
