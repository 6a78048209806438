#pragma once

// What the start-up prepares before the first window: the user's
// configuration files and the client settings, the two window-layout files
// of the GUI toolkit, the three skin plug-ins of the configured skin, the
// application style and style sheet, and the GUI toolkit's codec, locale,
// skin type and status monitor. None of these stops the start; failures are
// logged.

#include <QtCore/QString>

class ISkinPlugin;
class QApplication;
class QObject;

namespace clientframework {

extern const char* const kCustomWidgetLayoutFile;
extern const char* const kWidgetLayoutFile;
// Below the program folder.
extern const char* const kShippedWidgetLayout;
extern const char* const kStyleName;
extern const char* const kToolkitStyleFolder;
extern const char* const kExcludedStyleSheet;
extern const char* const kClientStyleSheet;

// Upgrades the configuration files, loads "Setup.xml" of the component
// folder and prepares the layout files. Always true.
bool LoadConfigFile();

// In `componentFolder` (ending with a separator): a custom layout file that
// is missing or not XML becomes "<Config/>"; a built-in layout file that is
// missing, not XML or marked with an older version than the shipped copy
// (no mark counts as 0) is copied from `programFolder` +
// "WidgetLayout/WidgetLayout.xml"; the replacement of an older copy is logged.
void PrepareWidgetLayoutFiles(const QString& componentFolder, const QString& programFolder);
// Over the user-data component folder and the program folder.
void PrepareWidgetLayoutFiles();

// The skin folder: the program folder + "plugins/skins/dark/".
QString SkinPluginFolder();
// The interface of the first plug-in of `folder` that offers `name`
// (case-sensitive), which stays loaded; null when none does. Plug-ins that
// do not offer it are unloaded again.
ISkinPlugin* LoadSkinPlugin(const QString& name, const QString& folder);
// The plug-ins "Glimmet", "ClientCommon" and "ClientFramework" followed by
// `skin`, each logged as loaded or failed; the number loaded.
int LoadSkin(const QString& skin, const QString& folder);
// The configured skin ("BlackRedSkin" when none) from the skin folder.
void LoadSkin();

// The toolkit's style sheets but "MacSpecial.qss", then the client's.
QString BuildStyleSheet();
// Installs "COrvoStyle" (when there is one) and the style sheet.
void LoadStyle(QApplication* application);

void InitGuiToolKit(QObject* application);

// The configured skin, or the default one when none is configured.
QString ConfiguredSkin();

} // namespace clientframework
