#pragma once

// The words and rules of the skill panels: the library, one skill's detail, the editor, and one Kov's
// skills. The models do the work; these objects say what is shown and pass each action on.

#include "core/listmodel.h"
#include "records/skill.h"
#include "recordscreenparts.h"
#include "shell/labelvaluelistmodel.h"
#include "shell/panelrouter.h"
#include "skills/kovskillsmodel.h"
#include "skills/skilldetailmodel.h"
#include "skills/skilleditormodel.h"
#include "skills/skillsfeature.h"
#include "skills/skillsmodel.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <utility>

namespace kov {

class SkillRowListModel : public RecordRowListModel<Skill>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a skill screen.")

public:
    enum Role {
        SkillIdRole = Qt::UserRole + 1,
        NameRole,        // the definition's name
        DetailRole,      // the description, or "Archived" for an archived skill
        IsArchivedRole,  // archived: shown dimmed
        BusyRole,        // a change of this skill is on its way
        StatusRole,      // "Revision 3", or "Archived. It cannot be used."
        DescriptionRole, // the definition's description, as stored
        RevisionRole,    // "Revision 3", archived or not
        BadgeRole,       // "Archived" for an archived skill, else empty
        AccessibleRole,  // the row's texts read as one
    };
    Q_ENUM(Role)

    explicit SkillRowListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const RecordRow<Skill> &row, int role) const override;
};

// The library panel over the account's skill library.
class SkillsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::SkillsFeature *feature READ feature WRITE setFeature NOTIFY modelChanged)
    Q_PROPERTY(kov::PanelRouter *panels MEMBER m_panels NOTIFY modelChanged)
    Q_PROPERTY(kov::SkillsModel *model READ model NOTIFY modelChanged)
    Q_PROPERTY(kov::SkillRowListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged)
    // The first load, before any skill is known: a progress indicator over the list.
    Q_PROPERTY(bool showsFirstLoad READ showsFirstLoad NOTIFY stateChanged)
    Q_PROPERTY(QString newSkillText READ newSkillText CONSTANT)
    Q_PROPERTY(QString showArchivedText READ showArchivedText CONSTANT)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT)
    Q_PROPERTY(QString aboutText READ aboutText CONSTANT)

public:
    explicit SkillsScreen(QObject *parent = nullptr);

    SkillsFeature *feature() const { return m_feature; }
    void setFeature(SkillsFeature *feature);
    SkillsModel *model() const;
    SkillRowListModel *rows() const { return m_rows; }
    bool showsEmptyState() const;
    bool showsFirstLoad() const;

    static QString newSkillText() { return tr("New skill"); }
    static QString showArchivedText() { return tr("Show archived skills"); }
    static QString emptyText()
    {
        return tr("No skills yet. Use \"Save as skill\" on a good reply, or create one here.");
    }
    static QString aboutText()
    {
        return tr("A skill is a saved way of working. It holds instructions only. It never gives a Kov access to "
                  "anything.");
    }

    Q_INVOKABLE void load();
    Q_INVOKABLE void setIncludeArchived(bool value);
    Q_INVOKABLE void openSkill(const QString &skillId);
    Q_INVOKABLE void newSkill();

Q_SIGNALS:
    void modelChanged();
    void stateChanged();

private:
    void refresh();

    QPointer<SkillsFeature> m_feature;
    QPointer<PanelRouter> m_panels;
    SkillRowListModel *m_rows;
};

// One skill's detail panel: the definition, its revisions, Edit and Archive.
class SkillDetailScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::SkillsFeature *feature MEMBER m_feature NOTIFY modelChanged)
    Q_PROPERTY(kov::PanelRouter *panels MEMBER m_panels NOTIFY modelChanged)
    Q_PROPERTY(kov::SkillDetailModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(QString name READ name NOTIFY stateChanged)
    Q_PROPERTY(QString currentRevisionHeader READ currentRevisionHeader NOTIFY stateChanged)
    Q_PROPERTY(bool isArchived READ isArchived NOTIFY stateChanged)
    // The parts of the current definition that have something to show, each its title and text.
    Q_PROPERTY(kov::LabelValueListModel *definition READ definition CONSTANT)
    Q_PROPERTY(QVariantList historyRows READ historyRows NOTIFY stateChanged)
    Q_PROPERTY(QString actionsText READ actionsText CONSTANT)
    Q_PROPERTY(QString archivedNotice READ archivedNotice CONSTANT)
    Q_PROPERTY(QString editText READ editText CONSTANT)
    Q_PROPERTY(QString archiveText READ archiveText CONSTANT)
    Q_PROPERTY(QString archiveTitle READ archiveTitle CONSTANT)
    Q_PROPERTY(QString archiveMessage READ archiveMessage CONSTANT)
    Q_PROPERTY(QString historyHeader READ historyHeader CONSTANT)
    Q_PROPERTY(QString historyFooter READ historyFooter CONSTANT)

public:
    explicit SkillDetailScreen(QObject *parent = nullptr);

    SkillDetailModel *model() const { return m_model; }
    void setModel(SkillDetailModel *model);

    QString name() const;
    // "Current revision 3"
    QString currentRevisionHeader() const;
    bool isArchived() const;
    LabelValueListModel *definition() const { return m_definition; }
    // The loaded revisions, newest first, then the ones that could not be loaded, highest first. A loaded
    // one is {title: "Revision 3", missing: false, definition: its parts as [{label, value}], caption: date
    // and source}; a missing one is {title: "Revision 2 could not be loaded.", missing: true}.
    QVariantList historyRows() const;

    static QString actionsText() { return tr("Skill actions"); }
    static QString archivedNotice() { return tr("Archived. Kovs can no longer start this skill."); }

    static QString editText() { return tr("Edit"); }
    static QString archiveText() { return tr("Archive"); }
    static QString archiveTitle() { return tr("Archive this skill?"); }
    static QString archiveMessage()
    {
        return tr("No Kov can start it after this. Earlier replies keep showing which revision they used.");
    }
    static QString historyHeader() { return tr("History"); }
    static QString historyFooter()
    {
        return tr("Revisions never change. Each run keeps the revision it started with.");
    }
    // The parts of a definition that have something to show, as the detail panel and the editor's conflict
    // section show them: each its title and text.
    static QList<LabelValueRow> definitionParts(const SkillDefinition &definition);

    Q_INVOKABLE void load();
    Q_INVOKABLE void edit();
    Q_INVOKABLE void archive();

Q_SIGNALS:
    void modelChanged();
    void stateChanged();

private:
    void refresh();

    QPointer<SkillsFeature> m_feature;
    QPointer<PanelRouter> m_panels;
    QPointer<SkillDetailModel> m_model;
    LabelValueListModel *m_definition; // a child
};

// The skill editor panel over the editor model the panel carries.
class SkillEditorScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::SkillEditorModel *editor READ editor WRITE setEditor NOTIFY editorChanged)
    Q_PROPERTY(kov::PanelRouter *panels MEMBER m_panels NOTIFY editorChanged)
    // The id of the editor's own panel: a save closes that panel only.
    Q_PROPERTY(QString panelId MEMBER m_panelId NOTIFY editorChanged)
    Q_PROPERTY(QString sourceNote READ sourceNote NOTIFY editorChanged)
    Q_PROPERTY(QString saveText READ saveText NOTIFY editorChanged)
    Q_PROPERTY(QString conflictText READ conflictText NOTIFY conflictChanged)
    Q_PROPERTY(QString useServerText READ useServerText NOTIFY conflictChanged)
    Q_PROPERTY(QString seeServerText READ seeServerText NOTIFY conflictChanged)
    Q_PROPERTY(QString saveNote READ saveNote NOTIFY saveNoteChanged)
    Q_PROPERTY(bool saveNoteIsAlert READ saveNoteIsAlert NOTIFY saveNoteChanged)
    // The definition saved elsewhere, as the detail panel shows one.
    Q_PROPERTY(kov::LabelValueListModel *conflictDefinition READ conflictDefinition CONSTANT)
    // The capabilities and input kinds offered: each its title as the label and its stored value (the kinds
    // in the order of a row's kindIndex).
    Q_PROPERTY(kov::LabelValueListModel *capabilities READ capabilities CONSTANT)
    Q_PROPERTY(kov::LabelValueListModel *inputKinds READ inputKinds CONSTANT)

public:
    explicit SkillEditorScreen(QObject *parent = nullptr);

    SkillEditorModel *editor() const { return m_editor; }
    void setEditor(SkillEditorModel *editor);

    QString sourceNote() const;
    QString saveText() const;
    QString conflictText() const;
    QString useServerText() const;
    // "See revision 4": the fold that shows the revision saved elsewhere.
    QString seeServerText() const;
    // Beside Save, however far the form is scrolled: why Save is off or the last save failed. The first
    // problem, else the review a new skill still needs, else the last save's sentence; empty while a save
    // runs or when there is nothing to say.
    QString saveNote() const;
    // The last save's sentence, in the alert colour; the rest in the problems' colour.
    bool saveNoteIsAlert() const;
    LabelValueListModel *conflictDefinition() const { return m_conflictDefinition; }
    LabelValueListModel *capabilities() const { return m_capabilities; }
    LabelValueListModel *inputKinds() const { return m_inputKinds; }

    Q_INVOKABLE static QString text(const QString &key);

    // Saves; a saved skill closes the editor's own panel, wherever it is on the stack.
    Q_INVOKABLE void save();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void editorChanged();
    void conflictChanged();
    void saveNoteChanged();

private:
    // The save note and whether it is the last save's sentence.
    std::pair<QString, bool> note() const;
    void refreshConflict();

    QPointer<SkillEditorModel> m_editor;
    QPointer<PanelRouter> m_panels;
    QString m_panelId;
    LabelValueListModel *m_conflictDefinition; // a child
    LabelValueListModel *m_capabilities;       // a child
    LabelValueListModel *m_inputKinds;         // a child
};

// One Kov's skills panel: its assigned skills and the ones it could be given.
class KovSkillsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::KovSkillsModel *model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(kov::SkillRowListModel *assigned READ assigned CONSTANT)
    Q_PROPERTY(kov::SkillRowListModel *available READ available CONSTANT)
    Q_PROPERTY(QString assignedHeader READ assignedHeader NOTIFY modelChanged)
    Q_PROPERTY(QString availableHeader READ availableHeader CONSTANT)
    Q_PROPERTY(QString noneAssigned READ noneAssigned CONSTANT)
    Q_PROPERTY(QString noneAvailable READ noneAvailable CONSTANT)
    Q_PROPERTY(QString assignText READ assignText CONSTANT)
    Q_PROPERTY(QString unassignText READ unassignText CONSTANT)
    Q_PROPERTY(QString footer READ footer CONSTANT)

public:
    explicit KovSkillsScreen(QObject *parent = nullptr);

    KovSkillsModel *model() const { return m_model; }
    void setModel(KovSkillsModel *model);
    SkillRowListModel *assigned() const { return m_assigned; }
    SkillRowListModel *available() const { return m_available; }

    // "Assigned to Scout"
    QString assignedHeader() const;
    static QString availableHeader() { return tr("Available"); }
    static QString noneAssigned() { return tr("No skill is assigned."); }
    static QString noneAvailable() { return tr("No other skill is available."); }
    static QString assignText() { return tr("Assign"); }
    static QString unassignText() { return tr("Unassign"); }
    static QString footer()
    {
        return tr("Assigning a skill lets you pick it in the conversation. It gives the Kov no new access.");
    }

    Q_INVOKABLE void load();
    Q_INVOKABLE void assign(const QString &skillId);
    Q_INVOKABLE void unassign(const QString &skillId);

Q_SIGNALS:
    void modelChanged();

private:
    void refresh();

    QPointer<KovSkillsModel> m_model;
    SkillRowListModel *m_assigned;
    SkillRowListModel *m_available;
};

} // namespace kov
