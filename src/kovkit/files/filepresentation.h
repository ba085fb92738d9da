#pragma once

// The ready-to-show records of the files a message carries: chips for its attachments, cards for the files
// the Kov created, and the sources its answer quoted. Every file name in them is cleaned for display.

#include "records/files.h"

#include <QList>
#include <QString>

#include <optional>

namespace kov {

struct Message;

// A file attached to a message.
struct AttachmentChipData
{
    QString fileId;
    QString name;
    QString mediaType;
    QString detail; // type label and byte size, joined by ", "
    QString symbol;

    static AttachmentChipData from(const FileRef &ref);

    friend bool operator==(const AttachmentChipData &, const AttachmentChipData &) = default;
};

// A file the Kov created in this conversation.
struct ArtifactCard
{
    QString fileId;
    QString name;
    QString mediaType;
    QString typeLabel;
    QString sizeText;
    QString provenance; // "Created by <Kov> in this conversation"
    QString symbol;

    static ArtifactCard from(const FileRef &ref, const QString &kovName);

    // The card's spoken description.
    QString accessibilityText() const;

    friend bool operator==(const ArtifactCard &, const ArtifactCard &) = default;
};

// One quoted passage of a file.
struct CitationItem
{
    QString fileId;
    QString fileName; // "Deleted or unknown file" when the caller knows none
    qint64 version = 0;
    std::optional<qint64> page;
    std::optional<QString> section;
    QString quote; // cleaned as a preview is

    // `fileName` absent: the file is unknown to the caller (an empty name stays empty).
    static CitationItem from(const Citation &citation, const std::optional<QString> &fileName);

    // Equal for two citations of the same file, version, page, section and quote, while the app runs.
    QString id() const;
    QString versionText() const;
    // "page N" and "section S" joined by ", "; nothing when neither is there.
    std::optional<QString> locationText() const;
    QString label() const;

    friend bool operator==(const CitationItem &, const CitationItem &) = default;
};

// One card per file the message's reply produced, in the message's order.
QList<ArtifactCard> artifactCards(const Message &message, const QString &kovName);

} // namespace kov
