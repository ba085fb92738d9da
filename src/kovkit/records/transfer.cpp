#include "records/transfer.h"

#include <algorithm>

namespace kov {

double StorageUsage::fraction() const
{
    if (bytesLimit < 1)
        return 0.0;
    return std::min(double(bytesUsed) / double(bytesLimit), 1.0);
}

} // namespace kov
