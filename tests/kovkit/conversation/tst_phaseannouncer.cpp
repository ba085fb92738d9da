// What is said of the reply's phase: only a change after the first settled phase, never a return to idle,
// once per settled turn, each time with a new id.

#include "conversation/phaseannouncer.h"

#include "asynctest.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

namespace tst_phaseannouncer {

using namespace Qt::StringLiterals;
using namespace kov;

using Step = std::optional<RunPhase>; // none: no baseline yet
using Steps = QList<Step>;

class TestPhaseAnnouncer : public QObject
{
    Q_OBJECT

private slots:
    // Each step sets the phase, reports a change and lets the turn end.
    void announcesChanges_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QStringList>("said");
        const Step none;
        QTest::newRow("before the baseline, nothing") << Steps{none, none} << QStringList{};
        QTest::newRow("the first settled phase is no news") << Steps{none, RunPhase::working} << QStringList{};
        QTest::newRow("a change after it")
            << Steps{RunPhase::working, RunPhase::complete} << QStringList{u"complete"_s};
        QTest::newRow("the same phase again") << Steps{RunPhase::working, RunPhase::working} << QStringList{};
        QTest::newRow("a return to idle")
            << Steps{RunPhase::working, RunPhase::idle, RunPhase::working} << QStringList{u"working"_s};
        QTest::newRow("every change") << Steps{RunPhase::queued, RunPhase::working, RunPhase::failed}
                                      << QStringList{u"working"_s, u"failed"_s};
    }
    void announcesChanges()
    {
        QFETCH(Steps, steps);
        QFETCH(QStringList, said);
        Step current;
        PhaseAnnouncer announcer([&current]() -> std::optional<std::pair<RunPhase, QString>> {
            if (!current)
                return std::nullopt;
            static const QStringList names{u"idle"_s,   u"queued"_s,   u"working"_s,  u"stopping"_s, u"interrupted"_s,
                                           u"failed"_s, u"complete"_s, u"approval"_s, u"stopped"_s};
            return std::pair(*current, names.at(int(*current)));
        });
        QStringList heard;
        QList<int> ids;
        QObject::connect(&announcer, &PhaseAnnouncer::announcementChanged, &announcer, [&] {
            heard.append(announcer.announcement()->text);
            ids.append(announcer.announcement()->id);
        });
        for (const Step &step : steps) {
            current = step;
            announcer.stateChanged();
            kov::test::drainEventLoop();
        }
        QCOMPARE(heard, said);
        for (qsizetype i = 0; i < ids.size(); ++i)
            QCOMPARE(ids.at(i), int(i + 1));
    }

    // Several changes in one turn are checked once, as the turn ends.
    void checksOncePerTurn()
    {
        RunPhase current = RunPhase::working;
        int reads = 0;
        PhaseAnnouncer announcer([&]() -> std::optional<std::pair<RunPhase, QString>> {
            ++reads;
            return std::pair(current, QString::number(int(current)));
        });
        announcer.stateChanged();
        kov::test::drainEventLoop();
        QSignalSpy said(&announcer, &PhaseAnnouncer::announcementChanged);
        current = RunPhase::stopping;
        announcer.stateChanged();
        current = RunPhase::stopped;
        announcer.stateChanged();
        QCOMPARE(said.size(), 0);
        kov::test::drainEventLoop();
        QCOMPARE(reads, 2);
        QCOMPARE(said.size(), 1);
        QCOMPARE(announcer.announcement()->text, QString::number(int(RunPhase::stopped)));
    }
};

} // namespace tst_phaseannouncer

KOVS_TEST_GUILESS_MAIN(tst_phaseannouncer::TestPhaseAnnouncer);
#include "tst_phaseannouncer.moc"
