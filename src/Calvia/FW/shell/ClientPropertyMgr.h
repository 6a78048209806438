#pragma once

#include <QtCore/QLocale>
#include <QtCore/QString>
#include <QtCore/QVector>
#include <QtGui/QPixmap>

#include "platform/Glimmet/UiSingleton.h"

class QTranslator;

namespace clientframework {

// The client's user interface language: its type number, its locale, the
// Qt translators active for it and the component translations of the
// translation loader; and the welcome picture of the splash screen.
// Languages lie in <program folder>/translations/<language name>/. GUI
// thread only.
class CClientPropertyMgr final : public Glimmet::CUiSingleton<CClientPropertyMgr> {
public:
    // Further instances serve tests only; the process-wide manager is
    // Instance(), made after the client settings were read.
    // `translationsFolder` ends with a separator.
    explicit CClientPropertyMgr(const QString& translationsFolder);
    ~CClientPropertyMgr() override;

    int getLanguageType() const { return m_languageType; }
    QLocale getLocale() const { return m_locale; }
    QPixmap getWelcomePixmap() const { return m_welcomePixmap; }
    void reloadWelcomePixmap();
    // The software icon as a 24 by 24 picture.
    QPixmap getSoftwareIcon() const;
    QString getSoftwareName() const;
    // The installed version as the installer recorded it in the client's
    // INI file under the user's configuration folder: "ClientVision" when it
    // is set and differs from "DisplayVersion", else "DisplayVersion".
    QString getInstalledVersion() const;

    // Switches to another language: locale, Qt translators and component
    // translations. The caller writes the settings.
    void setLanguageType(unsigned type);

    const QVector<QTranslator*>& translatorsForTesting() const { return m_translators; }
    const QString& translationsFolderForTesting() const { return m_translationsFolder; }

private:
    friend class Glimmet::CUiSingleton<CClientPropertyMgr>;
    CClientPropertyMgr();

    void init();
    // Hands every "ComponentTranslate_*.ts" of the language's folder to the
    // translation loader.
    void loadComponentTranslations(int type) const;

    QLocale m_locale;
    QPixmap m_welcomePixmap;
    QVector<QTranslator*> m_translators;
    int m_languageType = 0;
    QString m_translationsFolder;
};

} // namespace clientframework
