#include "files/filepresentation.h"

#include "files/filesafety.h"
#include "files/filetypes.h"
#include "records/message.h"

#include <QCoreApplication>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace kov {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("FilePresentation", text);
}

} // namespace

AttachmentChipData AttachmentChipData::from(const FileRef &ref)
{
    return AttachmentChipData{ref.fileId, FileSafety::displayName(ref.name), ref.mediaType,
                              FileTypes::label(ref.mediaType) + u", "_s + ByteFormat::text(ref.byteSize),
                              FileTypes::symbol(ref.mediaType)};
}

ArtifactCard ArtifactCard::from(const FileRef &ref, const QString &kovName)
{
    return ArtifactCard{ref.fileId,
                        FileSafety::displayName(ref.name),
                        ref.mediaType,
                        FileTypes::label(ref.mediaType),
                        ByteFormat::text(ref.byteSize),
                        tr("Created by %1 in this conversation").arg(kovName),
                        FileTypes::symbol(ref.mediaType)};
}

QString ArtifactCard::accessibilityText() const
{
    return name + u", "_s + typeLabel + u", "_s + sizeText + u". "_s + provenance + u'.';
}

CitationItem CitationItem::from(const Citation &citation, const std::optional<QString> &fileName)
{
    return CitationItem{citation.fileId,  fileName ? FileSafety::displayName(*fileName) : tr("Deleted or unknown file"),
                        citation.version, citation.page,
                        citation.section, FileSafety::sanitizePreview(citation.quote)};
}

QString CitationItem::id() const
{
    // A fixed seed: the same quote gives the same id however often it is built.
    return fileId + u'#' + QString::number(version) + u'#' + (page ? QString::number(*page) : QString()) + u'#' +
           section.value_or(QString()) + u'#' + QString::number(qHash(quote, size_t(0)));
}

QString CitationItem::versionText() const
{
    return u"v"_s + QString::number(version);
}

std::optional<QString> CitationItem::locationText() const
{
    QStringList parts;
    if (page)
        parts.append(tr("page %1").arg(*page));
    if (section && !section->isEmpty())
        parts.append(tr("section %1").arg(*section));
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(u", "_s);
}

QString CitationItem::label() const
{
    QString text = fileName + u", "_s + versionText();
    if (const std::optional<QString> location = locationText())
        text += u", "_s + *location;
    return text;
}

QList<ArtifactCard> artifactCards(const Message &message, const QString &kovName)
{
    QList<ArtifactCard> cards;
    cards.reserve(message.artifacts.size());
    for (const FileRef &ref : message.artifacts)
        cards.append(ArtifactCard::from(ref, kovName));
    return cards;
}

} // namespace kov
