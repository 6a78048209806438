#pragma once

// A skin plug-in: its compiled-in resources (style sheets and pictures of
// one part of the client) are registered when the library is loaded, and it
// names the one skin part it offers. Built once per part, the name given by
// the build.

#include <QtCore/QObject>

#include "src/Calvia/FW/shell/ISkinPlugin.h"

class CSkinPlugin final : public QObject, public ISkinPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ISkinPlugin_iid)
    Q_INTERFACES(ISkinPlugin)

public:
    QStringList skinNames() const override;
};
