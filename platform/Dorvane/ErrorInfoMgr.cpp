/*
 * Turns a module and code pair into the text a user reads. The table is scanned for the exact pair
 * first, then for a module-wide entry, and the key found is translated at the moment of the call;
 * a pair that matches neither gets the unknown-error text. The overloads all end in the two-number
 * GetErrorInfoForOffLineByCode, and the ones without arguments first fetch the last error from
 * Base::Error. Nothing is stored between calls, since the table is constant.
 */
#include "platform/Dorvane/ErrorInfoMgr.h"

#include <QtCore/QCoreApplication>

#include "Common/Protocol/Contract/Constants.h"

namespace Dorvane {

namespace {

// Must equal the literal context in the QT_TRANSLATE_NOOP marks below. With a different value
// translate() would find no translation and hand back the bare key.
constexpr const char* kContext = "ErrorInfo";
// Every code of the module shares the entry.
constexpr int kAnyCode = -1;

// One row of the table. The key points to a string literal, so it stays valid for the life of the
// program and may be handed out without a copy.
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
    {0, 0, QT_TRANSLATE_NOOP("ErrorInfo", "Success")},
    // The service's pairs.
    {1, 12, QT_TRANSLATE_NOOP("ErrorInfo", "ClientTimeOutOfSync")},
    {1, 13, QT_TRANSLATE_NOOP("ErrorInfo", "ServiceClosing")},
    {1, 500, QT_TRANSLATE_NOOP("ErrorInfo", "ServiceStarting")},
    {1, 400, QT_TRANSLATE_NOOP("ErrorInfo", "InvalidRequest")},
    {1, 401, QT_TRANSLATE_NOOP("ErrorInfo", "SessionInvalid")},
    {1, 403, QT_TRANSLATE_NOOP("ErrorInfo", "NoPermission")},
    {1, 404, QT_TRANSLATE_NOOP("ErrorInfo", "ObjectNotFound")},
    {1, 450, QT_TRANSLATE_NOOP("ErrorInfo", "UserNotExist")},
    {1, 452, QT_TRANSLATE_NOOP("ErrorInfo", "UserNameOrPasswordError")},
    {1, 454, QT_TRANSLATE_NOOP("ErrorInfo", "UserLocked")},
    {1, 453, QT_TRANSLATE_NOOP("ErrorInfo", "UserNameAlreadyExists")},
    {1, 455, QT_TRANSLATE_NOOP("ErrorInfo", "RegistrationRefused")},
    {1, 456, QT_TRANSLATE_NOOP("ErrorInfo", "OldPasswordError")},
    {1, 457, QT_TRANSLATE_NOOP("ErrorInfo", "UserTypeNotAllowed")},
    {1, 458, QT_TRANSLATE_NOOP("ErrorInfo", "CannotDeleteThisUser")},
    {15, 2900, QT_TRANSLATE_NOOP("ErrorInfo", "PictureNotFound")},
    {15, 2904, QT_TRANSLATE_NOOP("ErrorInfo", "AlarmPictureSavingOffOrNoDisk")},
    {15, 2908, QT_TRANSLATE_NOOP("ErrorInfo", "PictureFolderNotWritable")},
    {17, 4500, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceAlreadyAdded")},
    {17, 4501, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceNetworkUnreachable")},
    {17, 4502, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceUserNameOrPasswordError")},
    {17, 4503, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceLocked")},
    {17, 4505, QT_TRANSLATE_NOOP("ErrorInfo", "AlarmOutputNotExist")},
    {17, 4510, QT_TRANSLATE_NOOP("ErrorInfo", "ChannelHasNoPicture")},
    {protocol::contract::kDeviceModule, protocol::contract::kCodeDeviceOrChannelGone,
     QT_TRANSLATE_NOOP("ErrorInfo", "DeviceOrChannelNotExist")},
    {18, 4600, QT_TRANSLATE_NOOP("ErrorInfo", "GroupNotExist")},
    {18, 4601, QT_TRANSLATE_NOOP("ErrorInfo", "ResourceAlreadyInGroup")},
    {19, 4700, QT_TRANSLATE_NOOP("ErrorInfo", "HistoryTargetNotExist")},
    {19, 4701, QT_TRANSLATE_NOOP("ErrorInfo", "ExportPathRefused")},
    {20, 4800, QT_TRANSLATE_NOOP("ErrorInfo", "SearchLogsBeforeBackup")},
    // The client's own pairs.
    {1, 3, QT_TRANSLATE_NOOP("ErrorInfo", "NotLoggedIn")},
    {2, 1, QT_TRANSLATE_NOOP("ErrorInfo", "UnknownUserType")},
    {2, 3, QT_TRANSLATE_NOOP("ErrorInfo", "UserTypeNotAllowed")},
    {2, 203, QT_TRANSLATE_NOOP("ErrorInfo", "SystemSettingsNotLoaded")},
    {2, 204, QT_TRANSLATE_NOOP("ErrorInfo", "RuleIdOutOfRange")},
    {2, 450, QT_TRANSLATE_NOOP("ErrorInfo", "DeleteUserFailed")},
    {2, 453, QT_TRANSLATE_NOOP("ErrorInfo", "UserNameAlreadyExists")},
    {2, 801, QT_TRANSLATE_NOOP("ErrorInfo", "NetworkDisconnected")},
    {2, 802, QT_TRANSLATE_NOOP("ErrorInfo", "InvalidServiceReply")},
    {2, 803, QT_TRANSLATE_NOOP("ErrorInfo", "CommunicationNotStarted")},
    {2, 804, QT_TRANSLATE_NOOP("ErrorInfo", "InvalidRequest")},
    {2, 805, QT_TRANSLATE_NOOP("ErrorInfo", "SendRequestFailed")},
    {2, 806, QT_TRANSLATE_NOOP("ErrorInfo", "EncryptionUnavailable")},
    {4, kAnyCode, QT_TRANSLATE_NOOP("ErrorInfo", "VoiceBroadcastFailed")},
    {16, kAnyCode, QT_TRANSLATE_NOOP("ErrorInfo", "LocalOperationFailed")},
    {17, 1, QT_TRANSLATE_NOOP("ErrorInfo", "EncryptionParamsMissing")},
    {17, 2, QT_TRANSLATE_NOOP("ErrorInfo", "EncryptionParamsInvalid")},
    {17, 3, QT_TRANSLATE_NOOP("ErrorInfo", "EncryptionFailed")},
    {17, 4, QT_TRANSLATE_NOOP("ErrorInfo", "EncryptionInputInvalid")},
    {17, 6, QT_TRANSLATE_NOOP("ErrorInfo", "SessionKeyMissing")},
    {17, 7, QT_TRANSLATE_NOOP("ErrorInfo", "EncryptionFailed")},
    {17, 8, QT_TRANSLATE_NOOP("ErrorInfo", "DecryptionFailed")},
    // What the device layers say when a device cannot serve a request.
    {50, 3, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceOfflineNoAnswer")},
    {50, 10, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceStreamLost")},
    {50, 12, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceNothingPlaying")},
    {50, 17, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceRequestParameterRefused")},
    {50, 19, QT_TRANSLATE_NOOP("ErrorInfo", "NoRecordingInTheTimeAsked")},
    {50, 23, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceCannotServeThis")},
    {50, 34, QT_TRANSLATE_NOOP("ErrorInfo", "FileCannotBeWritten")},
    {50, 41, QT_TRANSLATE_NOOP("ErrorInfo", "NotEnoughDiskSpaceForTheFile")},
    {50, 43, QT_TRANSLATE_NOOP("ErrorInfo", "NoPictureToTakeYet")},
    {54, 31, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceBusyTryAgain")},
    {50, kAnyCode, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceSDKError")},
    {54, kAnyCode, QT_TRANSLATE_NOOP("ErrorInfo", "PreviewFailed")},
    {55, kAnyCode, QT_TRANSLATE_NOOP("ErrorInfo", "SystemError")},
    {4, 5, QT_TRANSLATE_NOOP("ErrorInfo", "AudioEncodingNotSupported")},
    {4, 4524, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceOfflineOrNotLoggedIn")},
    // The discovery library's codes.
    {61, 2001, QT_TRANSLATE_NOOP("ErrorInfo", "DiscoveryParameterError")},
    {61, 2002, QT_TRANSLATE_NOOP("ErrorInfo", "DiscoveryNotStarted")},
    {61, 2003, QT_TRANSLATE_NOOP("ErrorInfo", "DiscoveredDeviceNotFound")},
    {61, 2004, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceAlreadyActivated")},
    {61, 2005, QT_TRANSLATE_NOOP("ErrorInfo", "PasswordTooWeak")},
    {61, 2006, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceNotActivated")},
    {61, 2007, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceSettingsNotSaved")},
    {61, 2008, QT_TRANSLATE_NOOP("ErrorInfo", "DiscoveryThreadFailed")},
    {61, 2018, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceLockedAfterWrongPasswords")},
    {61, 2024, QT_TRANSLATE_NOOP("ErrorInfo", "DevicePasswordIncorrect")},
    {61, kAnyCode, QT_TRANSLATE_NOOP("ErrorInfo", "DeviceDiscoveryFailed")},
    {64, 7, QT_TRANSLATE_NOOP("ErrorInfo", "PushChannelNotConnected")},
    {64, kAnyCode, QT_TRANSLATE_NOOP("ErrorInfo", "NetworkError")},
};

// Finds the entry for a pair, with an exact code winning over a module-wide one wherever the two
// stand in the table. For (4, 5) the scan meets the module-wide row of 4 first, remembers it, and
// still returns the later AudioEncodingNotSupported; (4, 9) ends with VoiceBroadcastFailed. If a
// pair were listed twice, the first row would win.
const Entry* find(int module, int code)
{
    const Entry* moduleWide = nullptr;
    for (const Entry& e : kEntries) {
        if (e.module != module) {
            continue;
        }
        // A caller passing -1 as the code matches the module-wide row here, so it gets the same
        // entry as an unlisted code.
        if (e.code == code) {
            return &e;
        }
        // Only remembered, not returned, because an exact row may still follow.
        if (e.code == kAnyCode) {
            moduleWide = &e;
        }
    }
    // Null when the module has no module-wide row either, as for (1, 999) or (18, 1).
    return moduleWide;
}

// Starts with a space so that it can be appended directly to a text: (50, 99) gives " [50-99]".
// The first arg() fills %1 and the second %2.
QString pairText(int module, int code)
{
    return QStringLiteral(" [%1-%2]").arg(module).arg(code);
}

} // namespace

// Three outcomes: (50, 3) has its own row and gives the DeviceOfflineNoAnswer text alone; (50, 99)
// falls back to DeviceSDKError followed by " [50-99]"; (7, 1) has no row at all and gives
// UnknownError followed by " [7-1]". The pair (0, 0) reads as Success, but module 0 with any other
// code is unknown.
QString CErrorInfoMgr::GetErrorInfoForOffLineByCode(int module, int code) const
{
    const Entry* e = find(module, code);
    if (!e) {
        // This key is not in the table, so it is marked for translation here. The mark is needed
        // because the context is passed as a constant, not as a literal the extraction tool can
        // read.
        return QCoreApplication::translate(kContext, QT_TRANSLATE_NOOP("ErrorInfo", "UnknownError")) + pairText(module, code);
    }
    // Translating on each call, not when the table is built, lets the text follow the translator
    // installed at that time. Without a translation the key itself is shown.
    QString text = QCoreApplication::translate(kContext, e->key);
    // Tests the entry's code, not the caller's: an exact row already names the error, while a
    // module-wide one is shared by many codes.
    if (e->code == kAnyCode) {
        // A module-wide text says which of its errors it was.
        text += pairText(module, code);
    }
    return text;
}

QString CErrorInfoMgr::GetErrorInfoByCode(int module, int code) const
{
    return GetErrorInfoForOffLineByCode(module, code);
}

// Returns a copy, which later errors on the thread do not change.
Base::Error::ErrorCode CErrorInfoMgr::GetErrorCode() const
{
    return Base::Error::GetLastError();
}

// Reads the last error at the moment of the call, so call it on the thread that failed and before
// other work there can set a new error.
QString CErrorInfoMgr::GetErrorInfo() const
{
    return GetErrorInfoForOffLineByCode(Base::Error::GetLastError());
}

QString CErrorInfoMgr::GetErrorInfoForOffLine() const
{
    return GetErrorInfoForOffLineByCode(Base::Error::GetLastError());
}

// Unpacks the error into the two-number overload, so both forms give the same text.
QString CErrorInfoMgr::GetErrorInfoForOffLineByCode(const Base::Error::ErrorCode& error) const
{
    return GetErrorInfoForOffLineByCode(error.module, error.code);
}

// Uses the same lookup as the texts, so an unlisted code of a module with a module-wide row gives
// that row's key, not null: (50, 99) gives "DeviceSDKError". The result is the untranslated
// literal and is not to be freed.
const char* CErrorInfoMgr::keyForTesting(int module, int code)
{
    const Entry* e = find(module, code);
    return e ? e->key : nullptr;
}

} // namespace Dorvane
