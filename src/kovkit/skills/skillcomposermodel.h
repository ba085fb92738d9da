#pragma once

// The skill picker of one Kov's composer: the skills the Kov may run, the one chosen for the next message
// and what the user entered for its inputs. It checks the entries against the inputs' definitions and
// against what the Kov may use, and gives a sender the invocation to send and the text of a message the
// user typed none for.

#include "account/accountcontext.h"
#include "core/taskscope.h"
#include "records/files.h"
#include "records/skill.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kov {

class ConnectionsAPI;
class FilesAPI;
class SkillsMemoryAPI;

class SkillComposerModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool showsIssues READ showsIssues WRITE setShowsIssues NOTIFY showsIssuesChanged FINAL)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged FINAL)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged FINAL)

public:
    struct Services
    {
        std::shared_ptr<SkillsMemoryAPI> api;        // the library and the Kov's assignments
        std::shared_ptr<ConnectionsAPI> connections; // the Kov's GitHub grants
        std::shared_ptr<FilesAPI> files;             // the files that may fill a file input
    };

    // Makes no request. A context without a session watch gets one of its own.
    SkillComposerModel(AccountContext context, Services services, QString kovId, QObject *parent = nullptr);
    ~SkillComposerModel() override;

    QString kovId() const { return m_kovId; }

    // The Kov's assigned skills that are not archived, by name.
    QList<Skill> skills() const { return m_skills; }
    bool isLoading() const { return m_isLoading; }
    // The sentence of the last failed skill load; empty when there is none.
    QString loadError() const { return m_loadError; }

    std::optional<Skill> selected() const { return m_selected; }
    // Choosing another skill, or none, empties the values and hides the issues; a copy of the same skill
    // (another revision, say) keeps them.
    void setSelected(const std::optional<Skill> &skill);
    // The user's choice: nothing changes for the skill already chosen; another one is chosen as above, and
    // one with a file input then lists the account's ready files for it. Never throws.
    void select(std::optional<Skill> skill);
    QCoro::Task<> awaitSelect(std::optional<Skill> skill);

    // The entered texts by input name, as typed.
    QMap<QString, QString> values() const { return m_values; }
    void setValues(const QMap<QString, QString> &values);

    // The Kov's files that may fill a file input, and the repository names it may use (full names, sorted).
    QList<File> readyFiles() const { return m_readyFiles; }
    QStringList repositories() const { return m_repositories; }

    // Whether the screen shows the chosen skill's input problems.
    bool showsIssues() const { return m_showsIssues; }
    void setShowsIssues(bool value);

    // Worked out on every read.

    // Input name -> the problem of its entry; empty without a chosen skill.
    QMap<QString, QString> issues() const;
    // One sentence per capability the chosen skill needs and the Kov lacks, in the skill's order; empty
    // while the Kov's grants are unknown.
    QStringList capabilityProblems() const;
    // A skill is chosen and it has neither issues nor capability problems.
    bool canSubmit() const;
    // The chosen skill with its revision and the trimmed, non-empty entries of its inputs; nothing unless
    // canSubmit().
    std::optional<SkillInvocation> invocation() const;
    // The text of a skill run the user typed nothing for; nothing without a chosen skill.
    std::optional<QString> defaultContent() const;

    // Reloads the offered skills, refreshes the chosen one and the load error, then the Kov's grants.
    // Failures stay in loadError(); it never throws.
    QCoro::Task<> awaitLoad();

    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void skillsChanged();
    void isLoadingChanged();
    void loadErrorChanged();
    void selectedChanged();
    void valuesChanged();
    void showsIssuesChanged();
    void readyFilesChanged();

private:
    QCoro::Task<> doLoad(CancelToken cancel);
    QCoro::Task<> loadGrants(CancelToken cancel);
    // Up to four pages of the account's files; a failed page leaves the earlier list as it was.
    QCoro::Task<> loadFiles(CancelToken cancel);

    void setSkills(const QList<Skill> &skills);
    void setIsLoading(bool value);
    void setLoadError(const QString &text);

    AccountContext m_account;
    Services m_services;
    QString m_kovId;

    QList<Skill> m_skills;
    bool m_isLoading = false;
    QString m_loadError;
    std::optional<Skill> m_selected;
    QMap<QString, QString> m_values;
    bool m_showsIssues = false;
    // What the Kov may use; nothing while unknown (the grants could not be read).
    std::optional<QSet<SkillCapability>> m_availableCapabilities;
    // Full names, sorted.
    QStringList m_repositories;
    // The files that may fill a file input.
    QList<File> m_readyFiles;

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
