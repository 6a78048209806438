/*
 * Builds the help menu and carries out its entries: manual, about dialog and licence folder. One
 * custom configuration value decides both whether the manual entry exists and which local file it
 * opens. Whether the entry leads to a local file or to a web address is settled at construction by
 * isNeutral. Both ways prefer a Chinese variant when that language is set, and when the system
 * cannot open the target, the user is given its path or address to use by hand.
 */
#include "src/Calvia/FW/shell/HelpMenu.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QAction>

#include "platform/Dorvane/CustomConfigMgr.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/TargetPath.h"
#include "platform/Glimmet/TipDialog.h"
#include "platform/Glimmet/Windows.h"
#include "platform/Pemrose/Pemrose.h"
#include "platform/os/OpenLocalFile.h"
#include "src/Calvia/FW/logical/ClientConfig.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "src/Calvia/FW/shell/AboutDialog.h"

namespace clientframework {

namespace {

// Custom key 6 set to this hides the manual entry.
constexpr const char* kNoUserManual = "1";
constexpr unsigned kChinese = 1;
// Picture types of the toolkit's message boxes.
constexpr int kPictureSucceeded = 1;
constexpr int kPictureError = 2;
constexpr int kPictureCaution = 5;

// A value that is not set becomes an empty string, which differs from "1", so the manual entry
// appears by default.
QString customText(int key)
{
    const QVariant value = Dorvane::CCustomConfigMgr::Instance().GetCustomValue(key);
    return value.isNull() ? QString() : value.toString();
}

} // namespace

CHelpMenu::CHelpMenu(const QString& title, QWidget* parent) : Glimmet::CMenu(title, parent)
{
    const QString manual = customText(Dorvane::CCustomConfigMgr::kUserManual);
    if (manual != QLatin1String(kNoUserManual)) {
        // Decided once for the life of the menu; F1 triggers whichever slot was connected.
        if (PemroseSpace::Pemrose::isNeutral())
            m_pUserManualAction = addAction(tr("UserManual"), this, SLOT(onOpenUserManual()), QKeySequence(Qt::Key_F1));
        else
            m_pUserManualAction =
                addAction(tr("UserManual"), this, SLOT(onOpenUserManualOnline()), QKeySequence(Qt::Key_F1));
    }
    addAction(tr("About"), this, SLOT(onAbout()));
    addAction(tr("OpenSourceSoftwareLicenses"), this, SLOT(onOpenSourceSoftwareLicenses()));
}

void CHelpMenu::onOpenUserManual()
{
    // Starts with the standard manual; the cases below replace the path only where they apply.
    QString path = Glimmet::GetTargetPathFile(QString::fromLatin1(kUserManualFile));
    const QVariant custom = Dorvane::CCustomConfigMgr::Instance().GetCustomValue(Dorvane::CCustomConfigMgr::kUserManual);
    // The installer's file name, used as given.
    if (!custom.isNull()) {
        // The extension is added here, so the value must come without it: "Guide" leads to
        // "Guide.pdf". A custom name also takes precedence over the Chinese manual.
        path = Glimmet::GetTargetPathFile(custom.toString()) + QStringLiteral(".pdf");
    } else if (CClientConfigManager::getInstance()->getTranslator() == kChinese) {
        // The Chinese manual ships beside the English one.
        const QString chinese = Glimmet::GetTargetPathFile(QString::fromLatin1(kChineseUserManualFile));
        // Without the Chinese file the standard manual is still opened.
        if (QFileInfo::exists(chinese))
            path = chinese;
    }
    // Checked before opening, so that a missing file and a file no program can show get different
    // notices.
    if (!QFileInfo::exists(path)) {
        Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
            tr("CannotFindTheUserManual"), this, false, false, false, false);
        return;
    }
    if (os::OpenLocalFile(path))
        return;
    // No program of this machine shows the file: the operator opens it by
    // hand, so the notice names where it is.
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QString text = tr("TheUserManualCannotBeOpened");
    // The path takes the place of %1 if the translation has one and is otherwise appended after a
    // space, so it is shown whichever way the text is worded.
    text = text.contains(QLatin1String("%1")) ? text.arg(shown) : text + QLatin1Char(' ') + shown;
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
}

void CHelpMenu::onOpenUserManualOnline()
{
    CClientConfigManager* settings = CClientConfigManager::getInstance();
    // The language is read at each click, so a change of it takes effect without rebuilding the
    // menu.
    const int key = settings->getTranslator() == kChinese ? CClientConfigManager::KEY_USER_MANUAL_URL_CHINESE
                                                          : CClientConfigManager::KEY_PRODUCT_PAGE_URL;
    const CClientConfig* entry = settings->findConfig(key);
    // A missing entry and one of blanks only both end up as an empty address.
    const QString address = entry ? entry->value.trimmed() : QString();
    if (address.isEmpty())
        Glimmet::TipDialog::showWarnMessageInfo(kPictureError, tr("ErrorAWHJRPNI"), tr("OpeningUserManualFaiLoqtGRv"));
    if (os::OpenUrl(QUrl(address, QUrl::TolerantMode)))
        return;
    QString text = tr("Open failed.Please cMsg");
    // Here a text without %1 stays as it is; the address can still be had through the copy button.
    if (text.contains(QLatin1String("%1")))
        text = text.arg(address);
    const int choice =
        Glimmet::TipDialog::showMessageInfoOkBtn(kPictureCaution, tr("Caution"), text, tr("CopyTheAddressiknVYxloHu"));
    // Any result other than 1 ends here and leaves the clipboard untouched.
    if (choice != 1)
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(address);
        Glimmet::TipDialog::showWarnMessageInfo(kPictureSucceeded, tr("Succeeded"), tr("CopySuccessful"));
    } else {
        Glimmet::TipDialog::showWarnMessageInfo(kPictureCaution, tr("Information"), tr("CopyFailed"));
    }
}

void CHelpMenu::onAbout()
{
    const QString version = QString::fromStdString(PemroseSpace::Pemrose::getVersionNumber());
    // Lives on the stack: exec below blocks until the dialog is closed, and it is destroyed on
    // return.
    CAboutDialog dialog(Glimmet::GetParentWindow(this), version);
    // Its parent is the menu, whose pop-up sits at the screen's top right;
    // the dialog belongs over the window the menu was opened from.
    if (QWidget* window = Glimmet::GetIndependentWindow(this, "QMenu")) {
        // The rectangle serves only to work out the corner. With a dialog of 400 by 300 and a
        // window centred at (959, 539), the top left becomes (760, 390). If no window is found,
        // the dialog keeps its default place.
        QRect placed(QPoint(), dialog.size());
        placed.moveCenter(window->geometry().center());
        dialog.move(placed.topLeft());
    }
    dialog.exec();
}

void CHelpMenu::onOpenSourceSoftwareLicenses()
{
    os::OpenLocalFile(Glimmet::GetTargetPathFile(QString::fromLatin1(kLicensesFolder)));
}

} // namespace clientframework
