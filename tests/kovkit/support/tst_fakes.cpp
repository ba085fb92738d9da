#include "asynctest.h"
#include "fakekovapi.h"
#include "fakesigninapi.h"
#include "testmain.h"

#include <QTest>

#include <memory>

namespace kov::tst_fakes {

using namespace Qt::StringLiterals;
using kov::test::FakeAPIBase;
using kov::test::FakeKovAPI;
using kov::test::FakeSignInAPI;
using kov::test::runTask;

namespace {

const QDateTime start(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);

template <class T>
QCoro::Task<> ended(QCoro::Task<T> call)
{
    co_await std::move(call);
}

// Two families, so both kinds of call (with a result and without) are seen on more than one fake.
struct Fakes
{
    std::unique_ptr<FakeSignInAPI> signIn = std::make_unique<FakeSignInAPI>();
    std::unique_ptr<FakeKovAPI> kov = std::make_unique<FakeKovAPI>();

    FakeAPIBase &owner(const QString &operation)
    {
        if (operation == u"authConfig" || operation == u"removeSignInMethod")
            return *signIn;
        return *kov;
    }

    void script(const QString &operation)
    {
        if (operation == u"authConfig")
            signIn->answer(operation, AuthConfig{{SignInProvider::email}, std::nullopt});
        else if (operation == u"me")
            kov->answer(operation, MeResponse{User{u"usr_1"_s, start}, Workspace{u"wsp_1"_s, u"usr_1"_s, start}, {}});
        else
            owner(operation).succeed(operation);
    }

    QCoro::Task<> call(const QString &operation, CancelToken cancel)
    {
        if (operation == u"authConfig")
            return ended(signIn->authConfig(cancel));
        if (operation == u"removeSignInMethod")
            return ended(signIn->removeSignInMethod(u"sim_1"_s, false, cancel));
        if (operation == u"me")
            return ended(kov->me(cancel));
        return ended(kov->logout(std::nullopt, cancel));
    }
};

} // namespace

class TestFakes : public QObject
{
    Q_OBJECT

private slots:
    // A fake call ends as a real one does when its token is cancelled: before it is made (then nothing is
    // recorded, as nothing is sent), while its answer is held, or when the fake goes while it is held. A
    // released call takes its scripted answer.
    void callsHonourTheirCancelToken_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("recorded");
        for (const QString &operation : {u"authConfig"_s, u"removeSignInMethod"_s, u"me"_s, u"logout"_s}) {
            const QString name = operation + u", "_s;
            QTest::newRow(qPrintable(name + u"cancelled before"_s)) << operation << u"before"_s << u"cancelled"_s << 0;
            QTest::newRow(qPrintable(name + u"cancelled while held"_s))
                << operation << u"held"_s << u"cancelled"_s << 1;
            QTest::newRow(qPrintable(name + u"fake gone while held"_s))
                << operation << u"gone"_s << u"cancelled"_s << 1;
            QTest::newRow(qPrintable(name + u"released"_s)) << operation << u"released"_s << u"answered"_s << 1;
        }
    }
    void callsHonourTheirCancelToken()
    {
        QFETCH(QString, operation);
        QFETCH(QString, how);
        QFETCH(QString, end);
        QFETCH(int, recorded);

        Fakes fakes;
        fakes.script(operation);
        CancelSource source;
        if (how == u"before")
            source.cancel();
        else
            fakes.owner(operation).hold(operation);
        QCoro::Task<> call = fakes.call(operation, source.token());
        const qsizetype calls = fakes.owner(operation).callCount(operation);

        if (how == u"held") {
            source.cancel();
        } else if (how == u"gone") {
            fakes.signIn.reset();
            fakes.kov.reset();
        } else if (how == u"released") {
            fakes.owner(operation).release(operation);
        }
        QString outcome;
        try {
            runTask(std::move(call));
            outcome = u"answered"_s;
        } catch (const CancelledError &) {
            outcome = u"cancelled"_s;
        } catch (const std::exception &error) {
            outcome = QString::fromUtf8(error.what());
        }
        QCOMPARE(outcome, end);
        QCOMPARE(calls, qsizetype(recorded));
    }
};

} // namespace kov::tst_fakes

KOVS_TEST_GUILESS_MAIN(kov::tst_fakes::TestFakes);
#include "tst_fakes.moc"
