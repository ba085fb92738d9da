#pragma once

// The one request pipeline that every endpoint goes through.
#include "networking/apiclient.h"

namespace kov {
using RequestPipeline = APIClient;
} // namespace kov
