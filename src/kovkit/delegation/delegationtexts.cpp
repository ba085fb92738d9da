#include "delegation/delegationtexts.h"

#include <QCoreApplication>

namespace kov {

QString label(RecipientMode mode)
{
    switch (mode) {
    case RecipientMode::all: return QCoreApplication::translate("Awareness", "All Kovs");
    case RecipientMode::selected: return QCoreApplication::translate("Awareness", "Selected Kovs");
    }
    return {};
}

} // namespace kov
