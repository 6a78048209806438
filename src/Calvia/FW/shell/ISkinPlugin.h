#pragma once

#include <QtPlugin>
#include <QStringList>

// A skin plug-in: loading it makes its style sheets and pictures available
// as resources; it names the skins it belongs to.
class ISkinPlugin {
public:
    virtual ~ISkinPlugin() = default;
    virtual QStringList skinNames() const = 0;
};

#define ISkinPlugin_iid "com.ISkinPlugin/1.1"
Q_DECLARE_INTERFACE(ISkinPlugin, ISkinPlugin_iid)
