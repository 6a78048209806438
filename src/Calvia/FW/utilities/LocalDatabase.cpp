#include "src/Calvia/FW/utilities/LocalDatabase.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <QtGlobal>

#include "platform/Base/CodePage.h"
#include "platform/Base/StringUtil.h"
#include "platform/Harrowin/UserDataPath.h"

namespace clientframework {
namespace {

constexpr int kBufferSize = 1000;

} // namespace

void CLocalDatabase::fatalDatabaseError(const Ostrel::CSQlite3Error& e)
{
    const std::string text = Base::StringUtil::FormatString("data base error, error code: %d, error message: %s",
                                                            e.GetErrorCode(), e.GetErrorMessage().c_str());
    // The text goes in as an argument, never as the format: a message with
    // "%" in it reaches the log unchanged.
    qFatal("%s", text.c_str());
    std::abort(); // qFatal does not return; this keeps [[noreturn]] honest
}

CLocalDatabase::CLocalDatabase()
{
    const std::string path =
        Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath() + "ClientFramework");
    guarded([&] { return Open(path, true, ""); });
}

CLocalDatabase& CLocalDatabase::getInstance()
{
    static std::mutex mutex; // guards the creation of the connection
    static CLocalDatabase* instance = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!instance) {
        instance = new CLocalDatabase(); // kept until the process ends
    }
    return *instance;
}

bool CLocalDatabase::execute(const std::string& sql)
{
    return guarded([&] { return Execute(sql); });
}

bool CLocalDatabase::execute(const std::string& sql, const Ostrel::CSQLite3Params& params)
{
    return guarded([&] { return Execute(sql, params); });
}

bool CLocalDatabase::query(const std::string& sql, Ostrel::CSQLite3Recordset& recordset)
{
    return guarded([&] { return Execute(sql, recordset); });
}

bool CLocalDatabase::query(const std::string& sql, const Ostrel::CSQLite3Params& params,
                           Ostrel::CSQLite3Recordset& recordset)
{
    return guarded([&] { return Execute(sql, params, recordset); });
}

int FormatToBuffer(char* buffer, const char* format, ...)
{
    if (!buffer || !format) {
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, kBufferSize, format, args);
    va_end(args);
    if (n < 0 || n >= kBufferSize) {
        // A cut statement must never run: give nothing rather than a part.
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

} // namespace clientframework
