/*
 * Registers the shape list's metatype so that queued signals can carry it, and forwards the
 * playback library's plain callback to the delegate passed as `user`.
 */
#include "src/Calvia/FW/playwindow/DrawDelegate.h"

namespace OrvoPlayWindow {

CAbstractDrawDelegate::CAbstractDrawDelegate(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<QVector<Sirrow::Sharp>>("QVector<Sirrow::Sharp>");
}

void DrawDelegateCallback(long port, HDC dc, void* user)
{
    if (user != nullptr) {
        static_cast<CAbstractDrawDelegate*>(user)->Draw(port, dc);
    }
}

} // namespace OrvoPlayWindow
