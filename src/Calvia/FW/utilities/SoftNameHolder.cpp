/*
 * Reads the display name from the software-information library and keeps a UTF-8 copy that callers
 * can replace.
 */
#include "src/Calvia/FW/utilities/SoftNameHolder.h"

#include "platform/Pemrose/Pemrose.h"

namespace clientframework {

QString COrvoString::softNameString()
{
    return QString::fromLocal8Bit(PemroseSpace::Pemrose::getSoftName().c_str());
}

CSoftNameHolder::CSoftNameHolder() : m_softName(COrvoString::softNameString().toUtf8().toStdString()) {}

void CSoftNameHolder::setSoftName(const char* name)
{
    if (name && *name) {
        m_softName = name;
    }
}

void CSoftNameHolder::setSoftName(const std::string& name)
{
    // Shares the empty check, and cuts the name at an embedded NUL.
    setSoftName(name.c_str());
}

} // namespace clientframework
