#pragma once

// A skill's revisions as its detail panel lists them: the loaded ones, each with its own definition parts,
// then the ones that could not be loaded. Rows are keyed by revision number.

#include "core/listmodel.h"
#include "shell/childmodels.h"
#include "shell/labelvaluelistmodel.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace kov {

struct SkillHistoryRow
{
    qint64 revision = 0;
    QString title; // "Revision 3", or "Revision 2 could not be loaded."
    bool missing = false;
    QList<LabelValueRow> definition; // the revision's parts; none for a missing one
    QString caption;                 // date and source; empty for a missing one
    friend bool operator==(const SkillHistoryRow &, const SkillHistoryRow &) = default;
};

class SkillHistoryListModel : public ListModel<SkillHistoryRow>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a screen.")

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        MissingRole,
        DefinitionRole, // a LabelValueListModel of the revision's parts
        CaptionRole,
    };
    Q_ENUM(Role)

    explicit SkillHistoryListModel(QObject *parent = nullptr);

    void setRows(const QList<SkillHistoryRow> &rows);
    // The parts of the revision at `row`.
    LabelValueListModel *definitionAt(int row) const;

protected:
    QVariant roleData(const SkillHistoryRow &row, int role) const override;

private:
    mutable ChildModels<LabelValueListModel> m_definitions;
};

} // namespace kov
