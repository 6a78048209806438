#include "src/Calvia/FW/alarms/AlarmPictureFile.h"

#include <cstddef>
#include <string>

#include "platform/Base/Error.h"
#include "platform/Zyr/Zyr.h"

namespace {

constexpr int kSystemErrorModule = 55;
// Write, create, truncate; the created file may be written.
constexpr int kOpenFlags = ZYR_WRITE | ZYR_CREATE | ZYR_TRUNCATE;
constexpr int kOpenMode = ZYR_ATTR_WRITE;
static_assert(kOpenFlags == 22 && kOpenMode == 8192, "the writer's open flags and mode");
// Longer folder prefixes exceed the path length the target system allows.
constexpr std::size_t kMaxFolderPrefix = 260;

bool isSeparator(char c)
{
#ifdef Q_OS_WIN
    return c == '/' || c == '\\';
#else
    // A backslash is an ordinary character of a file name here.
    return c == '/';
#endif
}

bool failWithSystemError()
{
    Base::Error::SetLastError(kSystemErrorModule, Zyr_GetSystemLastError());
    return false;
}

} // namespace

bool SaveDataToFile(const char* data, quint32 size, const char* folderPath, const char* filePath)
{
    if (!data || size == 0 || !folderPath || !filePath || !*filePath)
        return false;
    const std::string folder(folderPath);
    for (std::size_t i = 0; i < folder.size(); ++i) {
        if (!isSeparator(folder[i]) || i == 0 || i >= kMaxFolderPrefix)
            continue;
        Zyr_MakeDir(folder.substr(0, i).c_str());
    }
    ZYR_FILE file = Zyr_OpenFile(filePath, kOpenFlags, kOpenMode);
    if (!file)
        return failWithSystemError();
    if (Zyr_WriteFile(file, data, size) != 0) {
        const int systemError = Zyr_GetSystemLastError();
        Zyr_CloseFile(file);
        Zyr_DeleteFile(filePath);
        Base::Error::SetLastError(kSystemErrorModule, systemError);
        return false;
    }
    if (Zyr_CloseFile(file) != 0) {
        // The bytes may not all have reached the disk.
        const int systemError = Zyr_GetSystemLastError();
        Zyr_DeleteFile(filePath);
        Base::Error::SetLastError(kSystemErrorModule, systemError);
        return false;
    }
    return true;
}

bool SavePictureFile(const char* data, quint32 size, const char* folderPath, const char* filePath)
{
    return SaveDataToFile(data, size, folderPath, filePath);
}
