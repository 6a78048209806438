#include "src/Calvia/FW/shell/ShellResources.h"

#include <QtCore/QtGlobal>

// Q_INIT_RESOURCE names a function of the global namespace.
static void initShellImages()
{
    Q_INIT_RESOURCE(ShellImages);
}

namespace clientframework {

void initShellResources()
{
    static const bool done = (initShellImages(), true);
    (void)done;
}

} // namespace clientframework
