#pragma once

// The face of a skin plug-in: loading the plug-in makes its skin resources
// (style sheets and pictures) available; the plug-in names the skins it
// offers.

#include <QtCore/QStringList>
#include <QtCore/QtPlugin>

class ISkinPlugin {
public:
    virtual ~ISkinPlugin() {}
    virtual QStringList getSkinNames() const = 0;
};

#define ISkinPlugin_iid "com.ISkinPlugin/1.1"
Q_DECLARE_INTERFACE(ISkinPlugin, ISkinPlugin_iid)
