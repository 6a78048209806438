#pragma once

// The file and folder choosers of the client. Each opens where the operator
// expects it: at the path the caller suggests when its folder exists, else in
// the folder chosen last in this run, else in the user's documents folder (a
// bare file name is put into that folder). Qt's own dialog is used on every
// desktop, so that the skin's style sheet dresses it like the rest.

#include <QtCore/QString>
#include <QtWidgets/QFileDialog>

class QWidget;

namespace Glimmet {

class CFileDialogs final {
public:
    CFileDialogs() = delete;

    static QString GetSaveFileName(QWidget* parent, const QString& title, const QString& suggested,
        const QString& filter, QFileDialog::Options options = {});
    static QString GetOpenFileName(
        QWidget* parent, const QString& title, const QString& suggested, const QString& filter);
    static QString GetExistingDirectory(QWidget* parent, const QString& title, const QString& suggested,
        QFileDialog::Options options = QFileDialog::ShowDirsOnly);

    // Where a chooser opens for `suggested` (see above).
    static QString StartPath(const QString& suggested);
    // Takes the folder of a chosen file, or a chosen folder, as the last one.
    static void RememberFile(const QString& file);
    static void RememberFolder(const QString& folder);
    static void ForgetLastFolderForTesting();
};

} // namespace Glimmet
