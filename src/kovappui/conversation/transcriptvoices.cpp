#include "transcriptvoices.h"

#include "moc_transcriptvoices.cpp"
