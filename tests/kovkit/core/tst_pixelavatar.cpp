#include "core/pixelavatar.h"
#include "testmain.h"

#include <QSet>
#include <QTest>

namespace tst_pixelavatar {

using namespace Qt::StringLiterals;
using kov::PixelAvatar;

class TestPixelAvatar : public QObject
{
    Q_OBJECT

private slots:
    void fixedFunctionOfSeed_data()
    {
        QTest::addColumn<QString>("seed");
        QTest::addColumn<int>("background"); // pinned: a colour must not change between releases

        QTest::newRow("empty") << QString() << 6;
        QTest::newRow("kind") << u"unknown"_s << 5;
        QTest::newRow("directory id") << u"files"_s << 4;
        QTest::newRow("non-ASCII") << u"K\u00f6v \U0001F600"_s << 1;
    }

    void fixedFunctionOfSeed()
    {
        QFETCH(QString, seed);
        QFETCH(int, background);
        const PixelAvatar avatar(seed);
        QCOMPARE(avatar, PixelAvatar(QString(seed))); // a fresh copy of the text, same avatar
        QCOMPARE(avatar.backgroundIndex(), background);
        QVERIFY(avatar.foregroundIndex() >= 0 && avatar.foregroundIndex() < 8);
        QVERIFY(avatar.foregroundIndex() != avatar.backgroundIndex());
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 5; ++column)
                QCOMPARE(avatar.filled(row, column), avatar.filled(row, 4 - column));
    }

    void outsideTheGridIsEmpty()
    {
        const PixelAvatar avatar(u"x"_s);
        for (const auto &[row, column] : {std::pair{-1, 0}, {0, -1}, {5, 0}, {0, 5}, {100, 100}})
            QVERIFY(!avatar.filled(row, column));
    }

    // Many seeds, including ones differing in one character, use every colour and every pattern cell.
    void seedsSpread()
    {
        QSet<int> backgrounds;
        QSet<int> foregrounds;
        QSet<QString> patterns;
        for (int i = 0; i < 64; ++i) {
            const PixelAvatar avatar(u"kov-"_s + QChar(u'a' + i % 26) + QString::number(i / 26));
            QVERIFY(avatar.backgroundIndex() >= 0 && avatar.backgroundIndex() < 8);
            QVERIFY(avatar.foregroundIndex() != avatar.backgroundIndex());
            backgrounds.insert(avatar.backgroundIndex());
            foregrounds.insert(avatar.foregroundIndex());
            QString pattern;
            for (int row = 0; row < 5; ++row)
                for (int column = 0; column < 5; ++column)
                    pattern += avatar.filled(row, column) ? u'#' : u'.';
            patterns.insert(pattern);
        }
        QCOMPARE(backgrounds.size(), 8);
        QCOMPARE(foregrounds.size(), 8);
        QVERIFY(patterns.size() > 56);
        // Seeds that differ only in bits FNV keeps apart from the low three bits.
        QSet<int> similar;
        for (const QString &seed : {u"a"_s, u"i"_s, u"q"_s, u"y"_s, u"A"_s, u"I"_s, u"Q"_s, u"Y"_s})
            similar.insert(PixelAvatar(seed).backgroundIndex());
        QVERIFY(similar.size() > 2);
    }
};

} // namespace tst_pixelavatar

KOVS_TEST_GUILESS_MAIN(tst_pixelavatar::TestPixelAvatar);
#include "tst_pixelavatar.moc"
