/*
 * Picks the conversion to QIcon by the type stored in the variant, taking images through QPixmap.
 */
#include "platform/Glimmet/ItemDataRole.h"

#include <QtCore/QVariant>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

namespace Glimmet {

QIcon IconFromRoleValue(const QVariant& value)
{
    // The cast lets the result of type() be compared with QMetaType ids; an invalid variant
    // reaches the default branch.
    switch (static_cast<int>(value.type())) {
    case QMetaType::QIcon:
        return value.value<QIcon>();
    case QMetaType::QPixmap:
        return QIcon(value.value<QPixmap>());
    case QMetaType::QImage:
        return QIcon(QPixmap::fromImage(value.value<QImage>()));
    case QMetaType::QString: {
        const QString path = value.toString();
        return path.isEmpty() ? QIcon() : QIcon(path);
    }
    default:
        return QIcon();
    }
}

} // namespace Glimmet
