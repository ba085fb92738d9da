// The screens' QML modules are linked in statically: their types register when the runner starts.

#include "main/screenmodules.h" // IWYU pragma: keep
