/*
 * Wraps Qt's file and folder dialogs so that they share one remembered folder. Each chooser turns
 * the caller's suggestion into a start path, runs the dialog, and stores the folder of the result
 * for the next call. The remembered folder is a single value for the whole process.
 */
#include "platform/Glimmet/FileDialogs.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

namespace Glimmet {

namespace {

// The folder chosen last in this run; GUI thread only, as the dialogs are.
QString& lastFolder()
{
    static QString folder;
    return folder;
}

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString defaultFolder()
{
    // The folder is checked again at each use, since it may have been deleted or unmounted since
    // it was chosen.
    const QString& last = lastFolder();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    return documentsFolder();
}

// The program's own folder is the working directory; a path relative to it
// ("." or a bare name) is never where the operator keeps files.
bool holdsFolder(const QString& path)
{
    return QDir::isAbsolutePath(path);
}

// Added to whatever options the caller passes, so no caller can bring the native dialog back.
constexpr QFileDialog::Option kSkinnedDialog = QFileDialog::DontUseNativeDialog;

} // namespace

QString CFileDialogs::StartPath(const QString& suggested)
{
    const QString path = QDir::fromNativeSeparators(suggested.trimmed());
    if (path.isEmpty() || path == QLatin1String("."))
        return defaultFolder();
    if (holdsFolder(path)) {
        const QFileInfo info(path);
        // A file that does not exist yet is a good suggestion as long as its folder does.
        // Otherwise only the name survives: "/gone/a.txt" with "/data" remembered becomes
        // "/data/a.txt".
        if (info.isDir() || info.absoluteDir().exists())
            return path;
        return QDir(defaultFolder()).filePath(info.fileName());
    }
    // A bare or relative name keeps its file name only.
    return QDir(defaultFolder()).filePath(QFileInfo(path).fileName());
}

void CFileDialogs::RememberFile(const QString& file)
{
    // A cancelled dialog returns an empty path. Ignoring it keeps the earlier folder, where
    // QFileInfo would make an absolute path from the working directory.
    if (!file.isEmpty())
        RememberFolder(QFileInfo(file).absolutePath());
}

void CFileDialogs::RememberFolder(const QString& folder)
{
    if (!folder.isEmpty())
        lastFolder() = QDir::fromNativeSeparators(folder);
}

void CFileDialogs::ForgetLastFolderForTesting()
{
    lastFolder().clear();
}

QString CFileDialogs::GetSaveFileName(QWidget* parent, const QString& title, const QString& suggested,
    const QString& filter, QFileDialog::Options options)
{
    const QString path
        = QFileDialog::getSaveFileName(parent, title, StartPath(suggested), filter, nullptr, options | kSkinnedDialog);
    RememberFile(path);
    return path;
}

QString CFileDialogs::GetOpenFileName(
    QWidget* parent, const QString& title, const QString& suggested, const QString& filter)
{
    const QString path
        = QFileDialog::getOpenFileName(parent, title, StartPath(suggested), filter, nullptr, kSkinnedDialog);
    RememberFile(path);
    return path;
}

QString CFileDialogs::GetExistingDirectory(
    QWidget* parent, const QString& title, const QString& suggested, QFileDialog::Options options)
{
    const QString folder = QFileDialog::getExistingDirectory(parent, title, StartPath(suggested), options | kSkinnedDialog);
    RememberFolder(folder);
    return folder;
}

} // namespace Glimmet
