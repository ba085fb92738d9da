#pragma once

// Figures taken on a shared machine are read beside how busy it was.

#include <cstdio>
#include <string>

#include <unistd.h>

namespace kov::bench {

// The machine's load as the kernel counts it (tasks running or waiting for a core, averaged over the last
// minute) and its cores.
inline std::string machineLoad()
{
    double minute = 0;
    if (std::FILE *file = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(file, "%lf", &minute) != 1)
            minute = 0;
        std::fclose(file);
    }
    char text[64];
    std::snprintf(text, sizeof text, "load %.1f on %ld cores", minute, sysconf(_SC_NPROCESSORS_ONLN));
    return text;
}

} // namespace kov::bench
