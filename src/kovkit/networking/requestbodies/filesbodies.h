#pragma once

// The JSON bodies the API client sends for files. Like every body they go out through the one coder (keys
// sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"

#include <QString>

namespace kov {

struct CreateUploadBody
{
    QString operationId;
    QString fileName;
    QString mediaType;
    qint64 byteSize = 0;
    QString sha256;
    friend bool operator==(const CreateUploadBody &, const CreateUploadBody &) = default;
};
KOV_DECLARE_RECORD(CreateUploadBody);

} // namespace kov
