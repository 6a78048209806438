#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "platform/Base/Singleton.h"

namespace Dorvane {

// Values a custom build puts in "CustomConfig.ini" beside the program,
// section "Custom", one key per number. None is shipped; a missing file or
// key reads as a null value.
class CCustomConfigMgr final : public Base::CSingleton<CCustomConfigMgr> {
public:
    enum CustomKey : int {
        kAboutLogo = 3,        // a picture file (beside the program when relative): its bytes
        kAboutVersionLine = 5, // UTF-8 text
        kUserManual = 6,       // UTF-8 text
    };

    static constexpr const char* kFileName = "CustomConfig.ini";

    // QByteArray for key 3 (null when the picture file does not read),
    // QString for the other keys; a null QVariant when not configured.
    QVariant GetCustomValue(int key) const;

    // The folder of the file (ending with a separator); the program's
    // folder unless set.
    void setFolderForTesting(const QString& folder) { m_folder = folder; }

private:
    friend class Base::CSingleton<CCustomConfigMgr>;
    CCustomConfigMgr() = default;

    QString folder() const;

    QString m_folder;
};

} // namespace Dorvane
