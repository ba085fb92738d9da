// The meta-object code of these declarations compiles in a batch of this module that has read the same
// headers, not in a file of its own.
#include "apptypes.h"

#include "moc_apptypes.cpp"
