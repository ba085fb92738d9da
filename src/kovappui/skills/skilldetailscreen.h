#pragma once

#include "records/skill.h"
#include "shell/labelvaluelistmodel.h"
#include "shell/panelrouter.h"
#include "skills/skilldetailmodel.h"
#include "skills/skillhistorylistmodel.h"
#include "skills/skillsfeature.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One skill's detail panel: the definition, its revisions, Edit and Archive.
class SkillDetailScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::SkillsFeature *feature MEMBER m_feature NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels MEMBER m_panels NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::SkillDetailModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString name READ name NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString currentRevisionHeader READ currentRevisionHeader NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool isArchived READ isArchived NOTIFY stateChanged FINAL)
    // The parts of the current definition that have something to show, each its title and text.
    Q_PROPERTY(kov::LabelValueListModel *definition READ definition CONSTANT FINAL)
    Q_PROPERTY(kov::SkillHistoryListModel *historyRows READ historyRows CONSTANT FINAL)
    Q_PROPERTY(QString actionsText READ actionsText CONSTANT FINAL)
    Q_PROPERTY(QString archivedNotice READ archivedNotice CONSTANT FINAL)
    Q_PROPERTY(QString editText READ editText CONSTANT FINAL)
    Q_PROPERTY(QString archiveText READ archiveText CONSTANT FINAL)
    Q_PROPERTY(QString archiveTitle READ archiveTitle CONSTANT FINAL)
    Q_PROPERTY(QString archiveMessage READ archiveMessage CONSTANT FINAL)
    Q_PROPERTY(QString historyHeader READ historyHeader CONSTANT FINAL)
    Q_PROPERTY(QString historyFooter READ historyFooter CONSTANT FINAL)

public:
    explicit SkillDetailScreen(QObject *parent = nullptr);

    SkillDetailModel *model() const { return m_model; }
    void setModel(SkillDetailModel *model);

    QString name() const;
    // "Current revision 3"
    QString currentRevisionHeader() const;
    bool isArchived() const;
    LabelValueListModel *definition() const { return m_definition; }
    // The loaded revisions, newest first, then the ones that could not be loaded, highest first.
    SkillHistoryListModel *historyRows() const { return m_history; }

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
    static QList<SkillHistoryRow> historyRowsOf(const SkillDetailModel *model);

    QPointer<SkillsFeature> m_feature;
    QPointer<PanelRouter> m_panels;
    QPointer<SkillDetailModel> m_model;
    LabelValueListModel *m_definition; // a child
    SkillHistoryListModel *m_history;  // a child
};

} // namespace kov
