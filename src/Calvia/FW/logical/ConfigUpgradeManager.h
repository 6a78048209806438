#pragma once

// Prepares the two configuration files of the user-data component folder at
// start-up, before the settings are loaded and the local database opened:
// the data-encryption file "DESetup.xml" (copied once from the shipped copy
// and given fresh segments; its values go to the libraries that encipher),
// and the settings file "Setup.xml" (created from the shipped copy, fed from
// a pending copy, and rebuilt from a newer shipped copy keeping the user's
// values).

#include <QtCore/QString>

#include "platform/Glimmet/UiSingleton.h"

namespace clientframework {

class CConfigUpgradeManager final : public Glimmet::CUiSingleton<CConfigUpgradeManager> {
public:
    CConfigUpgradeManager() = default;

    // True when both files are in place; false with `error` set otherwise.
    bool upgradeConfigFiles(QString& error);

    // Whether the shipped settings file carries a greater "Version" than the
    // user's; false when either is missing or not XML.
    bool needUpgrade(const QString& shippedPath, const QString& userPath);
    // Carries the values of `from` into `into` at every value path both
    // files have (the element names from below the root down to "Value",
    // joined with "-"). True without a change when `from` is newer.
    bool mergeByPath(const QString& fromPath, const QString& intoPath);
    // Carries the values of the direct settings of `from` into those of
    // `into`, the interface language, languages and skin excepted. False
    // when `from` is newer.
    bool mergeTopLevel(const QString& fromPath, const QString& intoPath);

    // Folders used instead of the program's folder and the user-data
    // component folder (each ending in "/"); empty texts restore them.
    void setFoldersForTesting(const QString& programFolder, const QString& componentFolder);

private:
    bool upgradeEncryption(QString& error);
    bool upgradeSettings(QString& error);
    QString programFile(const QString& relative) const;
    QString componentFile(const QString& name) const;

    QString m_programFolderForTesting;
    QString m_componentFolderForTesting;
};

} // namespace clientframework
