/*
 * Takes a random QUuid, drops the braces and turns it to upper case.
 */
#include "platform/Base/GuidUtil.h"

#include <QUuid>

namespace Base {
namespace GuidUtil {

std::string CreateGuid()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

} // namespace GuidUtil
} // namespace Base
