/*
 * Decodes the software name from the local 8-bit encoding; both methods return the same text.
 */
#include "src/Calvia/FW/shell/OrvoString.h"

#include "platform/Pemrose/Pemrose.h"

namespace clientframework {

QString COrvoString::softNameString() const
{
    return QString::fromLocal8Bit(PemroseSpace::Pemrose::getSoftName().c_str());
}

QString COrvoString::titleSoftNameString() const
{
    return softNameString();
}

} // namespace clientframework
