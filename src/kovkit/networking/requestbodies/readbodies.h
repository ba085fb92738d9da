#pragma once

// The JSON bodies the API client sends for read positions. Like every body they go out through the one coder (keys
// sorted, absent optionals left out, never null unless a field says so) and decode too, so recording fakes
// and tests can read a sent body back.

#include "core/coding.h"

namespace kov {

struct ReadBody
{
    qint64 sequence = 0;
    friend bool operator==(const ReadBody &, const ReadBody &) = default;
};
KOV_DECLARE_RECORD(ReadBody);

} // namespace kov
