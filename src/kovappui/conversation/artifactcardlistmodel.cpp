#include "artifactcardlistmodel.h"

#include "conversation/filecardspresentation.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace kov {

ArtifactCardListModel::ArtifactCardListModel(QObject *parent)
    : ListModel(
          QMetaEnum::fromType<Role>(), [](const ArtifactCardRow &row) { return row.card.fileId; }, parent)
{}

QVariant ArtifactCardListModel::roleData(const ArtifactCardRow &row, int role) const
{
    switch (Role(role)) {
    case FileIdRole: return row.card.fileId;
    case CardRole: return FileCardsPresentation::artifact(row.card);
    case HasFileRole: return row.file.has_value();
    case FileNameRole: return row.file ? row.file->name : QString();
    case MediaTypeRole: return row.file ? row.file->mediaType : QString();
    }
    return {};
}

} // namespace kov

#include "moc_artifactcardlistmodel.cpp"
