/*
 * Edits three folders, comparing the combo texts with the system configuration. Save() works in
 * two passes: it stores each changed folder that has enough space, then settles those that failed
 * by a message or a question, and ends in a single commit(). The video and picture folders are
 * also passed to the status monitor whenever they are stored, while the temperature folder goes to
 * the configuration alone. A combo reset by showFolder() shows its stored folder again and so no
 * longer counts as changed.
 */
#include "src/Calvia/FW/sysoptions/SysOptFileSettings.h"

#include <QtCore/QDir>
#include <QtWidgets/QFileDialog>

#include "platform/Base/CodePage.h"
#include "platform/Base/Singleton.h"
#include "platform/Dorvane/SystemStatusMonitor.h"
#include "platform/Glimmet/WarningDlg.h"
#include "platform/Harrowin/UserDataPath.h"
#include "platform/os/FileSystem.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "ui_CSysOptWidget.h"

namespace clientframework {

namespace {

void showFolder(Glimmet::C3PathComboBox* combo, const std::string& folder)
{
    combo->clear();
    combo->addItem(QString::fromStdString(folder));
    combo->SetFileMode(QFileDialog::Directory);
}

void tellRecord(const std::string& folder)
{
    if (Dorvane::CSystemStatusMonitor* monitor = Dorvane::CSystemStatusMonitor::Instance())
        monitor->SetRecordPath(folder);
}

void tellSnapshot(const std::string& folder)
{
    if (Dorvane::CSystemStatusMonitor* monitor = Dorvane::CSystemStatusMonitor::Instance())
        monitor->SetSnapshotPath(folder);
}

} // namespace

bool CSysOptFileSettings::isLocalFolder(const QString& folder)
{
    // An absolute path on this machine's own disks: no network share.
    return QDir::isAbsolutePath(folder) && !os::IsNetworkFileSystem(folder.toStdString());
}

CSysOptFileSettings::CSysOptFileSettings(Ui::CSysOptWidget* ui, CSystemOptionWidget* owner)
    : CBaseSysOpt(ui, owner)
{
}

void CSysOptFileSettings::OnUpdatePath()
{
    // Loading again replaces folder texts that were not saved yet.
    Load();
}

bool CSysOptFileSettings::Load()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    showFolder(m_pUi->m_pCmbVideoSavePath, cfg->getVideoSavedPath());
    showFolder(m_pUi->m_pCmbPicSavePath, cfg->getPictureSavedPath());
    showFolder(m_pUi->m_pCmbDevTempDataSavePath, cfg->getDeviceHistoryTempSavedPath());
    m_bLoaded = true;
    return true;
}

bool CSysOptFileSettings::IsModified()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    return m_pUi->m_pCmbVideoSavePath->currentText() != QString::fromStdString(cfg->getVideoSavedPath())
           || m_pUi->m_pCmbPicSavePath->currentText() != QString::fromStdString(cfg->getPictureSavedPath())
           || m_pUi->m_pCmbDevTempDataSavePath->currentText()
                  != QString::fromStdString(cfg->getDeviceHistoryTempSavedPath());
}

bool CSysOptFileSettings::Save(SaveResult& result)
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    // These lambdas capture nothing, so they convert to the plain function pointer type Setter.
    auto setVideo = [](CSystemConfig* c, const std::string& p) { c->setVideoSavedPath(p); };
    auto setPicture = [](CSystemConfig* c, const std::string& p) { c->setPictureSavedPath(p); };
    auto setTemp = [](CSystemConfig* c, const std::string& p) { c->setDeviceHistoryTempSavedPath(p); };
    using Setter = void (*)(CSystemConfig*, const std::string&);
    // One folder with its check. `stored` is a copy taken before anything is set, so the old
    // folder can be shown again later; `tell` may be null; `ok` stays true for an unchanged
    // folder, which keeps it out of the second pass.
    struct Row {
        Glimmet::C3PathComboBox* combo;
        std::string stored;
        bool (*enough)(const std::string&);
        // Only marked for translation in the table; tr() looks the key up when the message is
        // built.
        const char* shortKey;
        Setter store;
        void (*tell)(const std::string&);
        std::string path;
        bool ok;
        bool shared;
    };
    Row rows[] = {
        {m_pUi->m_pCmbVideoSavePath, cfg->getVideoSavedPath(), &Dorvane::CSystemStatusMonitor::IsRecordSpaceEnoughForPath,
            QT_TR_NOOP("InsufficientHDDSpaceForFiles"), setVideo, &tellRecord, {}, true, false},
        {m_pUi->m_pCmbPicSavePath, cfg->getPictureSavedPath(), &Dorvane::CSystemStatusMonitor::IsSnapshotSpaceEnoughForPath,
            QT_TR_NOOP("NoEnoughSpaceInPictureFilesDirectory"), setPicture, &tellSnapshot, {}, true, false},
        {m_pUi->m_pCmbDevTempDataSavePath, cfg->getDeviceHistoryTempSavedPath(),
            &Dorvane::CSystemStatusMonitor::IsSnapshotSpaceEnoughForPath, QT_TR_NOOP("NoEnoughHDDSpace"), setTemp, nullptr,
            {}, true, false},
    };
    QString message;
    bool stored = false;
    bool anyShared = false;
    bool allOk = true;
    for (Row& row : rows) {
        row.path = row.combo->currentText().toStdString();
        if (row.path == row.stored)
            continue;
        if (row.enough(row.path)) {
            // A folder that passes is set here even if a later row fails, and none of the branches
            // below takes it back.
            row.store(cfg, row.path);
            if (row.tell)
                row.tell(row.path);
            stored = true;
            continue;
        }
        row.ok = false;
        allOk = false;
        message += tr(row.shortKey) + QLatin1Char(' ');
        // Only a folder that failed the space test gets here, so a network folder with enough
        // space is accepted. A relative path counts as shared too.
        row.shared = !isLocalFolder(row.combo->currentText());
        anyShared = anyShared || row.shared;
    }
    // One shared folder settles the save without a question. Only shared rows get their stored
    // folder back; a local one that failed keeps its new text and still counts as modified.
    if (anyShared) {
        Glimmet::CWarningDlg::ShowMessageInfo(tr("Information"), tr("SharedFoldersAreNotSupported"),
            ownerWidget());
        for (Row& row : rows) {
            if (row.shared)
                showFolder(row.combo, row.stored);
        }
        result.code = 0;
    } else if (allOk) {
        result.code = 1;
        // `stored` is set only when a folder was written, so saving an unchanged page asks for no
        // reboot.
        result.needReboot = stored;
    } else {
        message += tr("DoYouStillWantToSaveInTheCurrentPaths");
        if (Glimmet::CWarningDlg::CheckMessageInfo(tr("Information"), message, ownerWidget())
            == 1) {
            result.code = 1;
            // The user accepts the lack of space. If video passed and picture failed, only picture
            // is written here, as video was set in the first pass.
            for (Row& row : rows) {
                if (row.ok)
                    continue;
                row.store(cfg, row.path);
                if (row.tell)
                    row.tell(row.path);
                stored = true;
            }
            result.needReboot = stored;
        } else {
            result.code = 0;
            for (Row& row : rows) {
                if (!row.ok)
                    showFolder(row.combo, row.stored);
            }
        }
    }
    // Runs for code 0 as well, because folders that passed may have been set. A failed save
    // replaces whichever code was chosen with -1.
    commit(cfg, &result);
    return true;
}

bool CSysOptFileSettings::RestoreDefault()
{
    CSystemConfig* cfg = config();
    if (!cfg)
        return false;
    const harrowin::CUserDataPath& paths = Base::CSingleton<harrowin::CUserDataPath>::Instance();
    // showFolder() reads its text as UTF-8, so the paths are converted from the local code page
    // first.
    const std::string video = Base::LocalToUTF8(paths.videoPath());
    const std::string picture = Base::LocalToUTF8(paths.capturePath());
    const std::string temp = Base::LocalToUTF8(paths.pyrometerTempPath());
    // The defaults are set without the space test that Save() makes.
    showFolder(m_pUi->m_pCmbVideoSavePath, video);
    cfg->setVideoSavedPath(video);
    tellRecord(video);
    showFolder(m_pUi->m_pCmbPicSavePath, picture);
    cfg->setPictureSavedPath(picture);
    tellSnapshot(picture);
    showFolder(m_pUi->m_pCmbDevTempDataSavePath, temp);
    cfg->setDeviceHistoryTempSavedPath(temp);
    commit(cfg, nullptr);
    return true;
}

} // namespace clientframework
