/*
 * Hosts the option pages: a list on one side, a stacked widget with the page forms, and a map from
 * row to the object that handles the page. Choosing a row first settles unsaved edits of the page
 * being left, then shows the new page and loads it if needed. Saving goes through savePage,
 * whether it starts from a button or from the question asked on leaving. The same index serves as
 * list row, stack index and map key, so the three orders have to match. A user-switch notification
 * checks the permission again and enables or disables all pages.
 */
#include "src/Calvia/FW/sysoptions/SystemOptionWidget.h"

#include <exception>

#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtWidgets/QListWidgetItem>

#include <easylogging++.h>

#include "Common/Protocol/Contract/PermissionSeed.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Dorvane/LocalLogManager.h"
#include "platform/Dorvane/PermissionManager.h"
#include "platform/Glimmet/WarningDlg.h"
#include "src/Calvia/FW/controlpanel/GuideManager.h"
#include "src/Calvia/FW/controlpanel/OptionPictures.h"
#include "src/Calvia/FW/sysoptions/SysOptAlarmSettings.h"
#include "src/Calvia/FW/sysoptions/SysOptFileSettings.h"
#include "src/Calvia/FW/sysoptions/SysOptPicStoreSettings.h"
#include "src/Calvia/FW/sysoptions/SysOptPreviewAndImage.h"
#include "src/Calvia/FW/sysoptions/SysOptRs485Settings.h"
#include "src/Calvia/FW/sysoptions/SysOptSysInfo.h"
#include "ui_CSysOptWidget.h"

namespace clientframework {

const char* const CSystemOptionWidget::kIconFolder = ":/ClientFrameWork/LocalConfig/";

namespace {

// The operation log of a saved option page.
constexpr int kOptionsSavedLog = 1800;

struct Entry {
    const char* text;
    const char* icon; // empty: no icon
};

// Indexed by row, so the order has to follow the page constants used in the constructor's switch
// and the loop bound of 6 has to match. The texts are only marked for translation here; rowText
// translates them.
const Entry kEntries[] = {
    {QT_TRANSLATE_NOOP("clientframework::CSystemOptionWidget", "General"), "General.png"},
    {QT_TRANSLATE_NOOP("clientframework::CSystemOptionWidget", "Image"), "Preview.png"},
    {QT_TRANSLATE_NOOP("clientframework::CSystemOptionWidget", "Files"), "File.png"},
    {QT_TRANSLATE_NOOP("clientframework::CSystemOptionWidget", "StorageK7JDX7LB"), "PicSave.png"},
    {QT_TRANSLATE_NOOP("clientframework::CSystemOptionWidget", "Alarm"), "Alarm.png"},
    {QT_TRANSLATE_NOOP("clientframework::CSystemOptionWidget", "RS-485"), ""},
};

// Without a permission manager the answer is no, which leaves the pages disabled.
bool permitted(QWidget* widget)
{
    Dorvane::CPermissionManager* permissions = Dorvane::CPermissionManager::Instance();
    return permissions
        && permissions->verityFunPermission(protocol::contract::kPermissionModule,
            protocol::contract::kFuncLocalParamCfg, widget, Dorvane::kShowNoPrivilegeNone);
}

} // namespace

CSystemOptionWidget::CSystemOptionWidget(QWidget* parent)
    : QWidget(parent)
    , m_pUi(std::make_unique<Ui::CSysOptWidget>())
{
    InitOptionPictures();
    m_pUi->setupUi(this);
    m_pUi->m_pListWidget->setCurrentRow(-1);
    m_pUi->m_pStackedWidget->setCurrentIndex(0);
    CSwitchUserMgr::Instance()->RegisterObserver(this);

    // Drops items that came with the form, so that list rows and map keys both start at 0.
    m_pUi->m_pListWidget->clear();
    m_mapPages.clear();
    for (int row = 0; row < 6; ++row) {
        const Entry& entry = kEntries[row];
        const QIcon icon = *entry.icon ? QIcon(QLatin1String(kIconFolder) + QLatin1String(entry.icon)) : QIcon();
        m_pUi->m_pListWidget->addItem(new QListWidgetItem(icon, rowText(row)));
        CBaseSysOpt* page = nullptr;
        switch (row) {
        // Page constructors work on the form's widgets right away, so setupUi has to come before
        // this loop.
        case kGeneral: page = new CSysOptSysInfo(m_pUi.get(), this); break;
        case kImage: page = new CSysOptPreviewAndImage(m_pUi.get(), this); break;
        case kFiles: page = new CSysOptFileSettings(m_pUi.get(), this); break;
        case kPictureStorage: page = new CSysOptPicStoreSettings(m_pUi.get(), this); break;
        case kAlarm: page = new CSysOptAlarmSettings(m_pUi.get(), this); break;
        default: page = new CSysOptRs485Settings(m_pUi.get(), this); break;
        }
        m_mapPages.insert(row, page);
    }
    if (!permitted(this))
        setPagesEnabled(false);
    m_pUi->m_pLabelInputTip->setText(tr("EnterintegerranMsg"));
    m_pUi->m_pLabelInputTip->hide();

    // Opens the first page by a direct call, because the list's signal is connected only further
    // down. The pages must be in the map by now.
    OnClickSytemOption(kGeneral);
    // The default connection runs the slot in the widget's own thread, even if the signal is
    // emitted from another one.
    connect(this, &CSystemOptionWidget::signalUpdateFramePermession, this, &CSystemOptionWidget::onUpdateFramePermession);
    // One slot serves all save buttons, since OnSave finds the page through the stack's current
    // index. The casts give the braced list a single element type.
    for (QPushButton* button : {static_cast<QPushButton*>(m_pUi->m_pGeneralSaveBtn), static_cast<QPushButton*>(m_pUi->m_FileSaveBtn),
             static_cast<QPushButton*>(m_pUi->m_pPreviewSaveBtn), static_cast<QPushButton*>(m_pUi->m_btnSavePicStore),
             static_cast<QPushButton*>(m_pUi->m_AlarmFileSaveBtn), static_cast<QPushButton*>(m_pUi->m_RS485SaveBtn)})
        connect(button, &QPushButton::clicked, this, &CSystemOptionWidget::OnSave);
    // Only five buttons here: the picture storage page has no default button connected.
    for (QPushButton* button : {static_cast<QPushButton*>(m_pUi->m_pGeneralDefaultBtn), static_cast<QPushButton*>(m_pUi->m_FileDefaultBtn),
             static_cast<QPushButton*>(m_pUi->m_pPreviewDefaultBtn), static_cast<QPushButton*>(m_pUi->m_AlarmFileDefaultBtn),
             static_cast<QPushButton*>(m_pUi->m_RS485DefaultBtn)})
        connect(button, &QPushButton::clicked, this, &CSystemOptionWidget::OnDefault);
    connect(m_pUi->m_pListWidget, &QListWidget::currentRowChanged, this, &CSystemOptionWidget::OnClickSytemOption);

    m_pUi->m_pListWidget->setFocusPolicy(Qt::NoFocus);
    for (int i = 0; i < m_pUi->m_pListWidget->count(); ++i) {
        QListWidgetItem* item = m_pUi->m_pListWidget->item(i);
        item->setSizeHint(QSize(item->sizeHint().width(), 32));
        item->setBackground(QColor(Qt::transparent));
    }
    m_pUi->m_pListWidget->setSpacing(5);
    // Selecting an item doesn't make it the current row, so currentRowChanged stays silent and the
    // page isn't opened a second time.
    if (QListWidgetItem* first = m_pUi->m_pListWidget->item(0))
        first->setSelected(true);
}

// Unregisters before the pages go. They are deleted in the body because they hold a plain pointer
// to the form, and m_pUi is destroyed only after the body ends.
CSystemOptionWidget::~CSystemOptionWidget()
{
    CSwitchUserMgr::Instance()->SyncUnregisterObserver(this);
    qDeleteAll(m_mapPages);
    m_mapPages.clear();
}

// There is no bounds check, so the row has to be within kEntries. OnClickSytemOption gets here
// only for a row that has a page.
QString CSystemOptionWidget::rowText(int row) const
{
    return tr(kEntries[row].text);
}

// Disabling a page widget disables its children too. The list isn't touched, so the pages can
// still be opened and read.
void CSystemOptionWidget::setPagesEnabled(bool enabled)
{
    for (QWidget* page : {m_pUi->pageGeneral, m_pUi->pageFile, m_pUi->pagePreview, m_pUi->pagePicSave, m_pUi->pageAlarm,
             m_pUi->pageRS485})
        page->setEnabled(enabled);
}

// Changing the row emits currentRowChanged, so the jump takes the same path as a click, including
// the question about unsaved edits. Other names do nothing.
void CSystemOptionWidget::jumpToPage(const std::string& name)
{
    if (name == "commonUse")
        m_pUi->m_pListWidget->setCurrentRow(kGeneral);
    else if (name == "picStore")
        m_pUi->m_pListWidget->setCurrentRow(kPictureStorage);
}

void CSystemOptionWidget::OnClickSytemOption(int iIndex)
{
    LOG(INFO) << "CSystemOptionWidget::OnClickSytemOption(" << iIndex << ").";
    // Must run before m_iCurrentRow changes, as it works on the page being left.
    confirmSaveChanges(true);
    QListWidget* list = m_pUi->m_pListWidget;
    if (m_iCurrentRow != -1) {
        if (QListWidgetItem* item = list->item(m_iCurrentRow)) {
            QFont font;
            font.setBold(false);
            item->setFont(font);
        }
    }
    if (QListWidgetItem* item = list->item(iIndex)) {
        QFont font;
        font.setBold(true);
        item->setFont(font);
    }
    m_pUi->m_pStackedWidget->setCurrentIndex(iIndex);
    m_iCurrentRow = iIndex;
    // A row without a page yields null and nothing is loaded. A page that leaves m_bLoaded false,
    // as the RS-485 page does, is read again on each visit.
    CBaseSysOpt* page = m_mapPages.value(iIndex);
    if (page && !page->m_bLoaded && !page->Load())
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(
            tr("FailedToLoad%1").arg(rowText(iIndex)), this);
}

// When validation fails, the page stays open with its edits, so the user can correct them.
void CSystemOptionWidget::OnSave()
{
    CBaseSysOpt* page = m_mapPages.value(m_pUi->m_pStackedWidget->currentIndex());
    if (!page || !page->Validate())
        return;
    savePage(page);
}

// The outcome is taken from result.code, not from Save's return value: 1 shows the success text,
// -1 shows the page's error text, and other codes show no message. The caller has to validate
// first.
void CSystemOptionWidget::savePage(CBaseSysOpt* page)
{
    CBaseSysOpt::SaveResult result;
    try {
        page->Save(result);
        if (result.code == 1) {
            QString text = tr("TheSettingsAreSaved");
            // Both notices can be appended to the same message.
            if (result.needReboot)
                text += tr("NewSystemSettingsWillTakeEffectAfterReboot");
            if (result.needReconnect)
                text += tr("TheNewSettingsTakeEffectAfterReconnection");
            Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(text, this, false, false, false, false);
            CGuideManager::Instance()->updateGuides();
        }
        Base::CSingleton<Dorvane::CLocalLogManager>::Instance().writeOtherLog(kOptionsSavedLog);
    } catch (const std::exception&) {
        LOG(ERROR) << "dbError: local param saving failed.";
        return;
    }
    if (result.code == -1)
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(tr("SavingFailed") + page->m_strErrorInfo, this);
}

// Asks first, and 1 means the user agreed. The General and RS-485 pages commit their defaults
// themselves, so no savePage follows.
void CSystemOptionWidget::OnDefault()
{
    if (Glimmet::CWarningDlg::CheckMessageInfo(tr("Information"), tr("RestoreTheDefaultSettings"), this) != 1)
        return;
    CBaseSysOpt* page = m_mapPages.value(m_pUi->m_pStackedWidget->currentIndex());
    if (!page)
        return;
    if (page->Validate())
        page->RestoreDefault();
}

// Settles unsaved edits of the current page. With ask false they are dropped by reloading. With
// ask true the user chooses, and both a refusal and a failed validation end in the same reload, so
// the page doesn't keep values that were never saved.
void CSystemOptionWidget::confirmSaveChanges(bool ask)
{
    // -1 means no page has been opened yet, as on the constructor's first call.
    if (m_iCurrentRow == -1)
        return;
    CBaseSysOpt* page = m_mapPages.value(m_iCurrentRow);
    if (!page || !page->IsModified())
        return;
    if (!ask) {
        page->Load();
        return;
    }
    if (Glimmet::CWarningDlg::CheckMessageInfo(tr("Information"), tr("SaveTheNewLocalConfiguration"), this) == 1) {
        if (page->Validate()) {
            savePage(page);
            return;
        }
        Dorvane::CInformationMgr::Instance()->ShowInfoAtRightBottomANDAddEvent(tr("SavingFailed"), this);
    }
    page->Load();
}

// Passes the notification on as a signal instead of touching the widgets here, so the work is done
// in the widget's thread.
void CSystemOptionWidget::onNotify(const Param& param)
{
    if (param.kind == CSwitchUserMgrObserver::kUpdateFrame)
        emit signalUpdateFramePermession();
}

void CSystemOptionWidget::onUpdateFramePermession()
{
    setPagesEnabled(permitted(this));
}

void CSystemOptionWidget::showEvent(QShowEvent* event)
{
    // Global positions are taken on each show, since the window may have moved since the last one.
    // The offsets are in pixels from the widget's top left corner: 115 to the right for one guide,
    // 110 to the right and 5 up for the other.
    CGuideManager* guides = CGuideManager::Instance();
    guides->setGuidePosition(CGuideManager::kGuidePictureSave, m_pUi->widget_8->mapToGlobal(QPoint(115, 0)));
    guides->setGuidePosition(CGuideManager::kGuideTempSave, m_pUi->m_pEnableTempSaveLabel->mapToGlobal(QPoint(110, -5)));
    QWidget::showEvent(event);
}

} // namespace clientframework
