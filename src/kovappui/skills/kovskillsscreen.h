#pragma once

#include "skills/kovskillsmodel.h"
#include "skills/skillrowlistmodel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

// One Kov's skills panel: its assigned skills and the ones it could be given.
class KovSkillsScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(kov::KovSkillsModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
    Q_PROPERTY(kov::SkillRowListModel *assigned READ assigned CONSTANT FINAL)
    Q_PROPERTY(kov::SkillRowListModel *available READ available CONSTANT FINAL)
    Q_PROPERTY(QString assignedHeader READ assignedHeader NOTIFY modelChanged FINAL)
    Q_PROPERTY(QString availableHeader READ availableHeader CONSTANT FINAL)
    Q_PROPERTY(QString noneAssigned READ noneAssigned CONSTANT FINAL)
    Q_PROPERTY(QString noneAvailable READ noneAvailable CONSTANT FINAL)
    Q_PROPERTY(QString assignText READ assignText CONSTANT FINAL)
    Q_PROPERTY(QString unassignText READ unassignText CONSTANT FINAL)
    Q_PROPERTY(QString footer READ footer CONSTANT FINAL)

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
