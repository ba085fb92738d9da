// The Kovs QML module is linked in statically: its types register when the runner starts.

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(KovsPlugin)
