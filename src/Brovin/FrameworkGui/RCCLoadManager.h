#pragma once

#include "platform/Base/Singleton.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <string>
#include <vector>

namespace Dorvane {

// Registers the ".rcc" files of one skin ("<rcc folder>/<skin>/*.rcc") with
// Qt's resource system, unregistering those of the skin it replaces.
class CRCCLoadManager : public Base::CSingleton<CRCCLoadManager> {
public:
    virtual void setRccPath(const std::string& folder);
    virtual std::vector<std::string> getRccFiles(const std::string& skin);
    bool loadSkin(const std::string& skin);
    std::string currentSkin();

protected:
    friend class Base::CSingleton<CRCCLoadManager>;
    CRCCLoadManager() = default;
    virtual ~CRCCLoadManager() = default;

private:
    std::string m_skinName;
    std::string m_rccPath;
    std::mutex m_mutex; // guards m_skinName
};

} // namespace Dorvane

// The style-sheet texts of the named files in a resource folder, joined in
// list order; a file that cannot be read contributes nothing.
QString loadStyleSheets(const QStringList& names, const QString& folder);
QString readStyleSheetFile(const QString& path);
