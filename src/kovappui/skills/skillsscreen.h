#pragma once

#include "shell/panelrouter.h"
#include "skills/skillrowlistmodel.h"
#include "skills/skillsfeature.h"
#include "skills/skillsmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The library panel over the account's skill library.
class SkillsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::SkillsFeature *feature READ feature WRITE setFeature NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::PanelRouter *panels MEMBER m_panels NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::SkillsModel *model READ model NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::SkillRowListModel *rows READ rows CONSTANT FINAL)
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY stateChanged FINAL)
    // The first load, before any skill is known: a progress indicator over the list.
    Q_PROPERTY(bool showsFirstLoad READ showsFirstLoad NOTIFY stateChanged FINAL)
    Q_PROPERTY(QString newSkillText READ newSkillText CONSTANT FINAL)
    Q_PROPERTY(QString showArchivedText READ showArchivedText CONSTANT FINAL)
    Q_PROPERTY(QString emptyText READ emptyText CONSTANT FINAL)
    Q_PROPERTY(QString aboutText READ aboutText CONSTANT FINAL)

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

} // namespace kov
