#pragma once

// The editor of one group of Kovs: the unsaved new group, or the settings of an existing one. It holds the
// name as typed, the members in the order they were chosen and the lead, offers the Kovs that may be
// chosen, checks the group limits, and saves with one call: a create with its operation id, or an update
// that sends only what changed.

#include "account/accountcontext.h"
#include "core/listmodel.h"
#include "core/taskscope.h"
#include "records/account.h"
#include "records/group.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kov {

class GroupsAPI;

// One Kov the member picker offers, with its place in the group being edited.
struct GroupCandidate
{
    QString kovId; // also the seed of its avatar
    QString name;
    bool isArchived = false;
    bool isMember = false;
    bool isLead = false;
    // Not a member while the group is full: it cannot be added.
    bool isDimmed = false;

    friend bool operator==(const GroupCandidate &, const GroupCandidate &) = default;
};

class GroupCandidatesModel : public ListModel<GroupCandidate>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)

public:
    enum Role {
        KovIdRole = Qt::UserRole + 1,
        NameRole,
        IsArchivedRole,
        IsMemberRole,
        IsLeadRole,
        IsDimmedRole,
    };
    Q_ENUM(Role)

    explicit GroupCandidatesModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const GroupCandidate &row, int role) const override;
};

class GroupEditorModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isCreate READ isCreate CONSTANT FINAL)
    // The edited group was archived when the editor was made.
    Q_PROPERTY(bool isArchived READ isArchived CONSTANT FINAL)
    // The edited group's id; empty for a new group.
    Q_PROPERTY(QString groupId READ groupId CONSTANT FINAL)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged FINAL)
    Q_PROPERTY(QStringList memberIds READ memberIds NOTIFY membersChanged FINAL)
    Q_PROPERTY(QString leadId READ leadIdText NOTIFY membersChanged FINAL)
    Q_PROPERTY(kov::GroupCandidatesModel *candidates READ candidateRows CONSTANT FINAL)
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY isSavingChanged FINAL)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged FINAL)
    Q_PROPERTY(QString trimmedName READ trimmedName NOTIFY nameChanged FINAL)
    Q_PROPERTY(int nameLength READ nameLength NOTIFY nameChanged FINAL)
    // Each empty while the field is fine.
    Q_PROPERTY(QString nameError READ nameErrorText NOTIFY nameChanged FINAL)
    Q_PROPERTY(QString membersError READ membersErrorText NOTIFY membersChanged FINAL)
    Q_PROPERTY(bool atMemberLimit READ atMemberLimit NOTIFY membersChanged FINAL)
    Q_PROPERTY(QString memberCountText READ memberCountText NOTIFY membersChanged FINAL)
    Q_PROPERTY(bool isUntouched READ isUntouched NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasChanges READ hasChanges NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool canSave READ canSave NOTIFY stateChanged FINAL)

public:
    // A new group, or the edit of an existing one (the baseline of the edit).
    class Mode
    {
    public:
        static Mode create() { return Mode(std::nullopt); }
        static Mode edit(KovGroup group) { return Mode(std::move(group)); }

        bool isCreate() const { return !m_group.has_value(); }
        // The edited group; nothing for a new group.
        const std::optional<KovGroup> &group() const { return m_group; }

        friend bool operator==(const Mode &, const Mode &) = default;

    private:
        explicit Mode(std::optional<KovGroup> group)
            : m_group(std::move(group))
        {}

        std::optional<KovGroup> m_group;
    };

    struct FieldError
    {
        enum class Kind { nameTooLong, tooFewMembers, nameEmpty, noLead };
        Kind kind;
        qint64 limit = 0; // the most characters, or the fewest members

        QString message() const;
        friend bool operator==(const FieldError &, const FieldError &) = default;
    };

    struct Services
    {
        std::shared_ptr<GroupsAPI> api;
        // Sent with every create of this editor, so that a repeated create makes one group.
        QString operationId;
    };

    // The Kovs on offer come from the context's `kovs` query, asked afresh on every use.
    GroupEditorModel(AccountContext context, Services services, Mode mode, QObject *parent = nullptr);
    ~GroupEditorModel() override;

    const Mode &mode() const { return m_mode; }
    bool isCreate() const { return m_mode.isCreate(); }
    bool isArchived() const { return m_mode.group() && m_mode.group()->isArchived(); }
    QString groupId() const { return m_mode.group() ? m_mode.group()->id : QString(); }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QStringList memberIds() const { return m_memberIds; }
    std::optional<QString> leadId() const { return m_leadId; }
    QString leadIdText() const { return m_leadId.value_or(QString()); }
    bool isSaving() const { return m_isSaving; }
    QString errorMessage() const { return m_errorMessage; }
    // The group a create made; nothing before, and always nothing in edit mode.
    std::optional<KovGroup> savedGroup() const { return m_savedGroup; }
    QString operationId() const { return m_services.operationId; }

    // The Kovs that may be offered: the active ones and the archived members, by name.
    QList<Kov> candidates() const;
    GroupCandidatesModel *candidateRows() const { return m_candidateRows; }
    Q_INVOKABLE bool isMember(const QString &kovId) const { return m_memberIds.contains(kovId); }
    Q_INVOKABLE bool isLead(const QString &kovId) const { return m_leadId == kovId; }
    bool atMemberLimit() const { return m_memberIds.size() >= GroupLimits::membersMax; }
    QString trimmedName() const { return m_name.trimmed(); }
    // User-perceived characters of the trimmed name.
    int nameLength() const;
    bool isUntouched() const { return trimmedName().isEmpty() && m_memberIds.isEmpty(); }
    std::optional<FieldError> nameError() const;
    std::optional<FieldError> membersError() const;
    std::optional<FieldError> leadError() const;
    QString nameErrorText() const;
    QString membersErrorText() const;
    bool isValid() const { return !nameError() && !membersError() && !leadError(); }
    bool hasChanges() const;
    bool canSave() const { return isValid() && hasChanges() && !m_isSaving; }
    QString memberCountText() const;

    // Adds or removes one member; false when nothing changed (an unknown Kov, or a full group).
    Q_INVOKABLE bool toggleMember(const QString &kovId);
    // Makes a member the lead; an id that is no member changes nothing.
    Q_INVOKABLE void setLead(const QString &kovId);
    // The saved group; nothing when there was nothing to send or the call failed (the sentence is then in
    // errorMessage).
    QCoro::Task<std::optional<KovGroup>> awaitSave();

    // Re-reads the Kovs on offer (the account's list changed).
    Q_INVOKABLE void refreshCandidates();
    // Cancels every running task; the model stays usable.
    void stop();

Q_SIGNALS:
    void nameChanged();
    void membersChanged();
    void isSavingChanged();
    void errorMessageChanged();
    // Any of isUntouched, hasChanges and canSave may have changed.
    void stateChanged();

private:
    QCoro::Task<std::optional<KovGroup>> doSave(CancelToken cancel);
    void setMembers(QStringList members, std::optional<QString> lead);
    void setIsSaving(bool saving);
    void setErrorMessage(const QString &text);

    AccountContext m_account;
    Services m_services;
    Mode m_mode;
    QString m_name;
    QStringList m_memberIds;
    std::optional<QString> m_leadId;
    bool m_isSaving = false;
    QString m_errorMessage;
    std::optional<KovGroup> m_savedGroup;
    GroupCandidatesModel *m_candidateRows; // a child

    // Last: destroyed first, so no task of this model outlives what it touches.
    TaskScope m_tasks;
};

} // namespace kov
