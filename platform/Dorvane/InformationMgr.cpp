#include "platform/Dorvane/InformationMgr.h"

namespace Dorvane {

void CInformationMgr::ShowInformationAtScreenRightBottom(const QString& text, QWidget* parent, bool flag1,
    bool flag2, bool flag3, bool flag4)
{
    emit SignalShowInformationAtScreenRightBottom(text, parent, flag1, flag2, flag3, flag4);
}

} // namespace Dorvane
