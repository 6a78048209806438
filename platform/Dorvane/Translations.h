#pragma once

// The Qt translations of a user interface language, shared by the client
// and the service host. A language's files lie in its own folder under the
// translations folder: <translations>/<languageTypeName>/*.qm.

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QVector>

#include "platform/orvo7731/TranslationLanguage.h"

class QTranslator;

namespace Dorvane {

// "English" for type 0, "Chinese" for type 1; any other type reads as 0.
QString languageTypeName(int type);
// en_US for type 0, zh_CN for type 1; any other type reads as 0.
QLocale getLocale(int type);

// Installs one translator per .qm file of <folder><languageTypeName(type)>/
// into the application and returns them (the caller owns them). `folder`
// ends with a separator. A missing folder installs nothing; a file that
// does not load is logged and skipped.
QVector<QTranslator*> loadTranslations(int type, const QString& folder);
// Removes and deletes the translators of `current` first, then loads the
// language's as loadTranslations does.
QVector<QTranslator*> reloadTranslations(int type, const QString& folder, const QVector<QTranslator*>& current);
// Removes and deletes the given translators.
void unloadTranslations(const QVector<QTranslator*>& current);

} // namespace Dorvane
