// Every QML module the app can load is installed: each `import` of every QML file in the tree, and, through
// the modules' own files, each module those need in turn (Qt Quick's fallback file dialog needs
// Qt.labs.folderlistmodel, which nothing of ours names). A module missing here is a package that
// scripts/setup-deps does not install; the app would fail only when the screen that needs it opens.

#include "testmain.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace tst_qmlimports {

using namespace Qt::StringLiterals;

namespace {

// The modules a QML file imports: `import A.B [version] [as C]`; quoted imports (folders, scripts) are its own.
QStringList importsOf(const QString &path)
{
    static const QRegularExpression line(u"^\\s*import\\s+([A-Za-z_][\\w.]*)"_s);
    QFile file(path);
    QStringList modules;
    if (!file.open(QIODevice::ReadOnly))
        return modules;
    for (const QString &text : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            modules.append(match.captured(1));
    }
    return modules;
}

// The folder of an installed module on the engine's import path; empty when none holds it.
QString folderOf(const QQmlEngine &engine, const QString &module)
{
    for (const QString &root : engine.importPathList()) {
        const QString folder = root + u'/' + QString(module).replace(u'.', u'/');
        if (QFile::exists(folder + u"/qmldir"_s))
            return folder;
    }
    return {};
}

// What an installed module needs: the modules its qmldir names (`depends`, `import`) and those its QML files
// import, its private implementation modules ("impl", "quickimpl") included, which its plugin loads at run
// time. Style variants ("+Material") are left out: the app runs the Basic style; so are the "designer" folders,
// which only Qt Design Studio reads.
QStringList needsOf(const QString &folder)
{
    QStringList modules;
    QFile qmldir(folder + u"/qmldir"_s);
    if (qmldir.open(QIODevice::ReadOnly)) {
        for (const QString &text : QString::fromUtf8(qmldir.readAll()).split(u'\n')) {
            const QStringList words = text.simplified().split(u' ');
            if (words.size() >= 2 && (words.at(0) == u"depends"_s || words.at(0) == u"import"_s))
                modules.append(words.at(1));
        }
    }
    QList<QString> folders{folder};
    while (!folders.isEmpty()) {
        const QDir dir(folders.takeFirst());
        for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
            if (entry.isFile() && entry.suffix() == u"qml"_s) {
                modules.append(importsOf(entry.filePath()));
            } else if (entry.isDir() && !entry.fileName().startsWith(u'+') && entry.fileName() != u"designer"_s) {
                const bool ownModule = QFile::exists(entry.filePath() + u"/qmldir"_s);
                const bool implementation = entry.fileName() == u"impl"_s || entry.fileName() == u"quickimpl"_s;
                if (!ownModule || implementation)
                    folders.append(entry.filePath());
            }
        }
    }
    return modules;
}

} // namespace

class TestQmlImports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyImportIsInstalled_data();
    void everyImportIsInstalled();
};

void TestQmlImports::everyImportIsInstalled_data()
{
    QTest::addColumn<QString>("module");

    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    const QString sources = QStringLiteral(KOVS_FIXTURES_DIR) + u"/../../src"_s;
    QStringList pending;
    QDirIterator files(sources, {u"*.qml"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        pending.append(importsOf(files.next()));
    QVERIFY2(!pending.isEmpty(), qPrintable(u"no QML imports found under "_s + sources));

    // Each module once, then what it needs in turn.
    QSet<QString> seen;
    while (!pending.isEmpty()) {
        const QString module = pending.takeFirst();
        if (seen.contains(module))
            continue;
        seen.insert(module);
        QTest::newRow(qPrintable(module)) << module;
        const QString folder = folderOf(engine, module);
        if (!folder.isEmpty())
            pending.append(needsOf(folder));
    }
}

void TestQmlImports::everyImportIsInstalled()
{
    QFETCH(QString, module);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/"_s);
    QQmlComponent component(&engine);
    component.setData(u"import QtQml\nimport %1\nQtObject {}\n"_s.arg(module).toUtf8(), QUrl(u"imports.qml"_s));
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
}

} // namespace tst_qmlimports

KOVS_TEST_MAIN(tst_qmlimports::TestQmlImports);

#include "tst_qmlimports.moc"
