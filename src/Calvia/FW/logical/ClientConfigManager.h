#pragma once

// The client settings file "Setup.xml" in memory: its settings as a list of
// name/value entries, the getters the client reads them with, and the
// writing of single settings back into the file.
//
// A setting is an element whose one child element is named "Value"; any
// other element groups settings, at any depth, and its name is not part of
// the setting's name.

#include <memory>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/Glimmet/UiSingleton.h"
#include "src/Calvia/FW/logical/ClientConfig.h"

namespace clientframework {

class CClientConfigManager final : public Glimmet::CUiSingleton<CClientConfigManager> {
public:
    // Key indexes of the settings the client knows.
    enum ConfigKey : int {
        KEY_TRANSLATOR = 0,
        KEY_LANGUAGES = 1,
        KEY_SKIN = 2,
        KEY_SKIN_TYPES = 3,
        KEY_SERVER_CONFIG = 4,
        KEY_IP_ADDRESS = 5,
        KEY_HTTP_PORT = 6,
        // The online manual's addresses: the product page, and the manual in
        // Chinese for language 1. Shipped empty.
        KEY_PRODUCT_PAGE_URL = 7,
        KEY_USER_MANUAL_URL_CHINESE = 8,
        // The USB serial drivers whose ttys count as adapters of RS-485
        // buses, comma-separated ("ftdi_sio,cp210x").
        KEY_SERIAL_ADAPTER_DRIVERS = 9,
    };

    static constexpr int kDefaultHttpPort = 8080;
    static const char* const kDefaultSkin;

    // The process-wide manager is getInstance(); further instances serve
    // tests only.
    CClientConfigManager();
    ~CClientConfigManager() override;

    // Replaces every entry by the settings of the file and hands the
    // language and skin to the client-logic library. False, with nothing
    // changed but the entries emptied, when the file cannot be loaded.
    bool loadConfig(const QString& path);

    // The first entry named after the key, or null.
    CClientConfig* findConfig(int key) const;
    // The element name of a key; empty for an unknown key.
    static QString keyName(int key);

    unsigned getTranslator() const;
    QList<unsigned> getLanguages() const;
    QString getSkin() const;
    QStringList getSkinTypes() const;
    // The service's HTTP port; 8080 when the setting is absent, empty, not a
    // number or not a port (1..65535).
    int getHttpPort() const;
    // The driver names of the setting, blanks around each taken off and
    // empty ones left out; empty when the setting is absent.
    QStringList getSerialAdapterDrivers() const;
    // The service always listens on the loop-back address.
    QString getServerAddress() const;

    // Writes one setting into the file and the entries. With
    // createIfMissing, a setting the root lacks is created under it. False
    // when the file cannot be loaded or saved, or nothing was written.
    bool setValue(int key, const QString& value, bool createIfMissing);

    void setHighDpiScaling(bool enabled);
    bool isHighDpiScaling() const;

    const QString& settingsPathForTesting() const { return m_settingsPath; }
    std::size_t entryCountForTesting() const { return m_entries.size(); }

private:
    void clearEntries();
    // The value of the first entry of the key, or null.
    const QString* findValue(int key) const;

    std::vector<std::unique_ptr<CClientConfig>> m_entries;
    QString m_settingsPath;
    bool m_highDpiScaling = false;
    QString m_currentSkin = QString::fromLatin1(kDefaultSkin);
};

} // namespace clientframework
