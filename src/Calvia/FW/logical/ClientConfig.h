#pragma once

#include <QtCore/QString>

namespace clientframework {

// One setting of the client settings file: its element name and the text of
// its "Value" child.
class CClientConfig {
public:
    CClientConfig(const QString& configName, const QString& configValue)
        : name(configName)
        , value(configValue)
    {
    }
    virtual ~CClientConfig() = default;

    QString name;
    QString value;
};

} // namespace clientframework
