/*
 * Installs the .qm files of one language's folder as application translators and takes them out
 * again. KnownType maps any unknown type to English first, so the folder name and the locale
 * agree. The returned vector holds the owning pointers: hand it once to reloadTranslations or
 * unloadTranslations, which delete what it points to.
 */
#include "platform/Dorvane/Translations.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QTranslator>

namespace Dorvane {

namespace {

int KnownType(int type)
{
    return type == orvo7731::TranslationLanguage::Chinese ? orvo7731::TranslationLanguage::Chinese
                                                          : orvo7731::TranslationLanguage::English;
}

} // namespace

QString languageTypeName(int type)
{
    return KnownType(type) == orvo7731::TranslationLanguage::Chinese ? QStringLiteral("Chinese")
                                                                      : QStringLiteral("English");
}

QLocale getLocale(int type)
{
    return KnownType(type) == orvo7731::TranslationLanguage::Chinese ? QLocale(QLocale::Chinese, QLocale::China)
                                                                      : QLocale(QLocale::English, QLocale::UnitedStates);
}

QVector<QTranslator*> loadTranslations(int type, const QString& folder)
{
    QVector<QTranslator*> result;
    const QString dirPath = folder + languageTypeName(type);
    const QDir dir(dirPath);
    // Order matters: Qt asks the translator installed last first, so for a text found in two files
    // the later name wins.
    const QStringList names = dir.entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        auto* translator = new QTranslator(nullptr);
        if (!translator->load(name, dirPath)) {
            qWarning().noquote() << QStringLiteral("Failed to load translation. file: [%1/%2].").arg(dirPath, name);
            delete translator;
            continue;
        }
        QCoreApplication::installTranslator(translator);
        result.push_back(translator);
    }
    return result;
}

void unloadTranslations(const QVector<QTranslator*>& current)
{
    for (QTranslator* translator : current) {
        if (!translator)
            continue;
        // Removed before the delete, while the pointer is still valid.
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}

QVector<QTranslator*> reloadTranslations(int type, const QString& folder, const QVector<QTranslator*>& current)
{
    // The pointers in `current` dangle from here on; keep the returned vector instead.
    unloadTranslations(current);
    return loadTranslations(type, folder);
}

} // namespace Dorvane
