#pragma once

#include "records/skill.h"
#include "skills/recordrowlistmodel.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kov {

// The skills of the skill screens; the library's and a Kov's list read the same rows.
class SkillRowListModel : public RecordRowListModel<Skill>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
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

} // namespace kov
