#pragma once

#include "core/listmodel.h"
#include "files/filepresentation.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace kov {

// The files the reply made, one card each, with the file its "Open" opens (none when the reply no longer
// lists it).
struct ArtifactCardRow
{
    ArtifactCard card;
    std::optional<FileRef> file;
    friend bool operator==(const ArtifactCardRow &, const ArtifactCardRow &) = default;
};

// The artifacts block of a transcript row; "Open" takes the file its row carries.
class ArtifactCardListModel : public ListModel<ArtifactCardRow>
{
    Q_OBJECT
    // Named again: QML sees no property of the template base.
    Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
    QML_ELEMENT
    QML_UNCREATABLE("A list of a transcript row.")

public:
    enum Role {
        FileIdRole = Qt::UserRole + 1,
        CardRole, // a map of FileCardsPresentation::artifact()
        HasFileRole,
        FileNameRole,
        MediaTypeRole,
    };
    Q_ENUM(Role)

    explicit ArtifactCardListModel(QObject *parent = nullptr);

protected:
    QVariant roleData(const ArtifactCardRow &row, int role) const override;
};

} // namespace kov
