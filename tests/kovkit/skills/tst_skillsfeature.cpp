#include "fakeskillsmemoryapi.h"
#include "records/account.h"
#include "skills/kovskillsmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsfeature.h"
#include "skills/skillsmodel.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <optional>

namespace kov::tst_skillsfeature {

using namespace Qt::StringLiterals;
using kov::test::FakeSkillsMemoryAPI;

namespace {

Skill skill(const QString &id)
{
    Skill made;
    made.id = id;
    made.workspaceId = u"wsp_1"_s;
    made.currentRevision = 1;
    made.definition.name = u"Weekly report"_s;
    return made;
}

enum class Source { editor, detail };

} // namespace

class TestSkillsFeature : public QObject
{
    Q_OBJECT

private slots:
    // What a screen's editor or detail saves reaches the account's library and is announced, with the
    // proposal it came from; once the account has ended, a model the screen still holds reaches nothing.
    void savedSkillsReachTheLibraryWhileTheAccountLasts_data()
    {
        QTest::addColumn<Source>("source");
        QTest::addColumn<std::optional<QString>>("proposalId");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<int>("reported");

        QTest::newRow("editor, new skill") << Source::editor << std::optional<QString>() << false << 1;
        QTest::newRow("editor, from a proposal") << Source::editor << std::optional(u"prp_1"_s) << false << 1;
        QTest::newRow("detail") << Source::detail << std::optional<QString>() << false << 1;
        QTest::newRow("editor after the account ended") << Source::editor << std::optional(u"prp_1"_s) << true << 0;
        QTest::newRow("detail after the account ended") << Source::detail << std::optional<QString>() << true << 0;
    }

    void savedSkillsReachTheLibraryWhileTheAccountLasts()
    {
        QFETCH(Source, source);
        QFETCH(std::optional<QString>, proposalId);
        QFETCH(bool, stopped);
        QFETCH(int, reported);

        SkillsFeature feature({}, {std::make_shared<FakeSkillsMemoryAPI>()});
        QSignalSpy saved(&feature, &SkillsFeature::skillSaved);
        std::unique_ptr<SkillEditorModel> editor(feature.makeEditor(SkillEditorModel::Mode::create(), std::nullopt));
        std::unique_ptr<SkillDetailModel> detail(feature.makeDetail(skill(u"skl_0"_s)));
        if (stopped)
            feature.stop();

        if (source == Source::editor)
            editor->onSaved(skill(u"skl_1"_s), proposalId);
        else
            detail->onChanged(skill(u"skl_1"_s));

        QCOMPARE(feature.library()->skills().size(), reported);
        QCOMPARE(saved.size(), reported);
        if (reported) {
            QCOMPARE(saved.first().at(0).value<Skill>(), skill(u"skl_1"_s));
            QCOMPARE(saved.first().at(1).value<std::optional<QString>>(), proposalId);
        }
    }

    // A Kov's changed assignment names the Kov's conversation, whose composer then offers the change; a
    // screen's model that outlives the feature reports to nobody.
    void kovAssignmentsNameTheConversation()
    {
        Kov kov;
        kov.id = u"kov_1"_s;
        kov.conversationId = u"cnv_1"_s;
        std::unique_ptr<KovSkillsModel> kept;
        {
            SkillsFeature feature({}, {std::make_shared<FakeSkillsMemoryAPI>()});
            QSignalSpy changed(&feature, &SkillsFeature::kovSkillsChanged);
            kept.reset(feature.makeKovSkills(kov));
            QCOMPARE(kept->kovId(), u"kov_1"_s);
            kept->onChanged();
            QCOMPARE(changed.size(), 1);
            QCOMPARE(changed.first().at(0).toString(), u"cnv_1"_s);
        }
        kept->onChanged();
    }
};

} // namespace kov::tst_skillsfeature

KOVS_TEST_GUILESS_MAIN(kov::tst_skillsfeature::TestSkillsFeature);
#include "tst_skillsfeature.moc"
