#include "networking/operationid.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace kov::tst_operationid {

using namespace Qt::StringLiterals;

class TestOperationID : public QObject
{
    Q_OBJECT

private slots:
    void idsAreLowerCaseVersion4UuidsAndDiffer()
    {
        static const QRegularExpression shape(
            u"^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"_s);
        QSet<QString> seen;
        for (int i = 0; i < 100; ++i) {
            const QString id = OperationID::make();
            QCOMPARE(id.size(), 36);
            QVERIFY2(shape.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 100);
    }
};

} // namespace kov::tst_operationid

KOVS_TEST_GUILESS_MAIN(kov::tst_operationid::TestOperationID);
#include "tst_operationid.moc"
