#include "platform/Dorvane/ErrorInfoMgr.h"

#include <QtCore/QCoreApplication>

namespace Dorvane {

namespace {

constexpr const char* kContext = "ErrorInfo";
// Every code of the module shares the entry.
constexpr int kAnyCode = -1;

struct Entry {
    int module;
    int code;
    const char* key;
};

// Modules: 1 service, 2 client checks, 4 voice broadcast, 15 pictures,
// 17 devices and session cryptography, 18 groups, 19 temperature history,
// 20 logs, 50 device SDK, 54 preview, 55 runtime system error, 61 discovery,
// 64 network library.
constexpr Entry kEntries[] = {
    {0, 0, "Success"},
    // The service's pairs.
    {1, 12, "ClientTimeOutOfSync"},
    {1, 13, "ServiceClosing"},
    {1, 500, "ServiceStarting"},
    {1, 400, "InvalidRequest"},
    {1, 401, "SessionInvalid"},
    {1, 403, "NoPermission"},
    {1, 404, "ObjectNotFound"},
    {1, 450, "UserNotExist"},
    {1, 452, "UserNameOrPasswordError"},
    {1, 454, "UserLocked"},
    {1, 453, "UserNameAlreadyExists"},
    {1, 455, "RegistrationRefused"},
    {1, 456, "OldPasswordError"},
    {1, 457, "UserTypeNotAllowed"},
    {1, 458, "CannotDeleteThisUser"},
    {15, 2900, "PictureNotFound"},
    {15, 2904, "AlarmPictureSavingOffOrNoDisk"},
    {15, 2908, "PictureFolderNotWritable"},
    {17, 4500, "DeviceAlreadyAdded"},
    {17, 4501, "DeviceNetworkUnreachable"},
    {17, 4502, "DeviceUserNameOrPasswordError"},
    {17, 4503, "DeviceLocked"},
    {17, 4505, "AlarmOutputNotExist"},
    {17, 4510, "ChannelHasNoPicture"},
    {17, 4514, "DeviceOrChannelNotExist"},
    {18, 4600, "GroupNotExist"},
    {18, 4601, "ResourceAlreadyInGroup"},
    {19, 4700, "HistoryTargetNotExist"},
    {19, 4701, "ExportPathRefused"},
    {20, 4800, "SearchLogsBeforeBackup"},
    // The client's own pairs.
    {1, 3, "NotLoggedIn"},
    {2, 1, "UnknownUserType"},
    {2, 3, "UserTypeNotAllowed"},
    {2, 450, "DeleteUserFailed"},
    {2, 453, "UserNameAlreadyExists"},
    {2, 801, "NetworkDisconnected"},
    {2, 802, "InvalidServiceReply"},
    {2, 803, "CommunicationNotStarted"},
    {2, 804, "InvalidRequest"},
    {2, 805, "SendRequestFailed"},
    {2, 806, "EncryptionUnavailable"},
    {4, kAnyCode, "VoiceBroadcastFailed"},
    {16, kAnyCode, "LocalOperationFailed"},
    {17, 1, "EncryptionParamsMissing"},
    {17, 2, "EncryptionParamsInvalid"},
    {17, 3, "EncryptionFailed"},
    {17, 4, "EncryptionInputInvalid"},
    {17, 6, "SessionKeyMissing"},
    {17, 7, "EncryptionFailed"},
    {17, 8, "DecryptionFailed"},
    {50, kAnyCode, "DeviceSDKError"},
    {54, kAnyCode, "PreviewFailed"},
    {55, kAnyCode, "SystemError"},
    {61, kAnyCode, "DeviceDiscoveryFailed"},
    {64, 7, "PushChannelNotConnected"},
    {64, kAnyCode, "NetworkError"},
};

const Entry* find(int module, int code)
{
    const Entry* moduleWide = nullptr;
    for (const Entry& e : kEntries) {
        if (e.module != module) {
            continue;
        }
        if (e.code == code) {
            return &e;
        }
        if (e.code == kAnyCode) {
            moduleWide = &e;
        }
    }
    return moduleWide;
}

QString pairText(int module, int code)
{
    return QStringLiteral(" [%1-%2]").arg(module).arg(code);
}

} // namespace

QString CErrorInfoMgr::GetErrorInfoForOffLineByCode(int module, int code) const
{
    const Entry* e = find(module, code);
    if (!e) {
        return QCoreApplication::translate(kContext, "UnknownError") + pairText(module, code);
    }
    QString text = QCoreApplication::translate(kContext, e->key);
    if (e->code == kAnyCode) {
        // A module-wide text says which of its errors it was.
        text += pairText(module, code);
    }
    return text;
}

Base::Error::ErrorCode CErrorInfoMgr::GetErrorCode() const
{
    return Base::Error::GetLastError();
}

QString CErrorInfoMgr::GetErrorInfo() const
{
    return GetErrorInfoForOffLineByCode(Base::Error::GetLastError());
}

QString CErrorInfoMgr::GetErrorInfoForOffLine() const
{
    return GetErrorInfoForOffLineByCode(Base::Error::GetLastError());
}

QString CErrorInfoMgr::GetErrorInfoForOffLineByCode(const Base::Error::ErrorCode& error) const
{
    return GetErrorInfoForOffLineByCode(error.module, error.code);
}

const char* CErrorInfoMgr::keyForTesting(int module, int code)
{
    const Entry* e = find(module, code);
    return e ? e->key : nullptr;
}

} // namespace Dorvane
