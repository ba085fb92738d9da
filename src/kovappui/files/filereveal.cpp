#include "filereveal.h"

#include "moc_filereveal.cpp"
