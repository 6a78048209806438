#pragma once

#include <QtCore/QString>

#include "platform/Base/Error.h"
#include "platform/Base/Singleton.h"

namespace Dorvane {

// The user-visible text of an error pair: every pair the service sends and
// every pair the client sets itself. Texts are translation keys of the
// "ErrorInfo" context; a pair without an entry gets the unknown-error text
// with the pair, so that no failure is ever shown blank.
class CErrorInfoMgr final : public Base::CSingleton<CErrorInfoMgr> {
public:
    // The calling thread's last error.
    Base::Error::ErrorCode GetErrorCode() const;
    // The text of the calling thread's last error. Both read the local
    // table; neither asks the service.
    QString GetErrorInfo() const;
    QString GetErrorInfoForOffLine() const;

    QString GetErrorInfoForOffLineByCode(int module, int code) const;
    // The text of a pair from the local table (the same text as
    // GetErrorInfoForOffLineByCode).
    QString GetErrorInfoByCode(int module, int code) const;
    QString GetErrorInfoForOffLineByCode(const Base::Error::ErrorCode& error) const;

    // The translation key of a pair; null when the table has no entry.
    static const char* keyForTesting(int module, int code);

private:
    friend class Base::CSingleton<CErrorInfoMgr>;
    CErrorInfoMgr() = default;
};

} // namespace Dorvane
