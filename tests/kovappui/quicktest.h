#pragma once

// Helpers for tests that drive the window's QML.

#include <QList>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace kov::test {

// By object name, through the visual tree (popups hang under the window's overlay).
inline QQuickItem *named(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> items{root};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        if (item->objectName() == name)
            return item;
        items.append(item->childItems());
    }
    return nullptr;
}

// QML's own complaints about the module's files, gathered while installed; a test fails on any of them.
namespace QmlProblems {

inline QStringList &list()
{
    static QStringList problems;
    return problems;
}

inline QtMessageHandler &previous()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg && message.contains(QStringLiteral("qrc:/Kovs/")))
        list().append(message);
    if (previous())
        previous()(type, context, message);
}

inline void install()
{
    previous() = qInstallMessageHandler(&capture);
}
inline void uninstall()
{
    qInstallMessageHandler(previous());
}

} // namespace QmlProblems

} // namespace kov::test
