/*
 * Makes the event known to Qt's meta-type system when one is constructed, and copies both the Qt
 * event and its data pairs.
 */
#include "src/Calvia/FW/shell/CustomEvent.h"

namespace clientframework {

namespace {

void registerMetaType()
{
    // The static makes the registration run once, however many events are created.
    static const int id = qRegisterMetaType<CCustomEvent>("CCustomEvent&");
    (void)id;
}

} // namespace

CCustomEvent::CCustomEvent() : CCustomEvent(kTypeDefault) {}

CCustomEvent::CCustomEvent(int type) : QEvent(static_cast<QEvent::Type>(type))
{
    registerMetaType();
}

CCustomEvent::CCustomEvent(const CCustomEvent& other) : QEvent(other), Glimmet::CMultiPairData(other)
{
    registerMetaType();
}

CCustomEvent& CCustomEvent::operator=(const CCustomEvent& other)
{
    QEvent::operator=(other);
    Glimmet::CMultiPairData::operator=(other);
    return *this;
}

} // namespace clientframework
