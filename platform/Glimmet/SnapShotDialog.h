#pragma once

// Shows one captured picture in a framed dialog with a close button; the
// title is the picture's file name, or none for a picture handed over.

#include "platform/Glimmet/BaseDialog.h"

class QLabel;
class QPixmap;

namespace Glimmet {

class CSnapShotDialog final : public CBaseDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSnapShotDialog)

public:
    explicit CSnapShotDialog(QWidget* parent = nullptr);
    ~CSnapShotDialog() override = default;

    // False (the picture is cleared) when the file does not load.
    bool SetSnapFile(const QString& path);
    // Shows a picture held in memory (a null picture clears it).
    void setPixmap(const QPixmap& picture);
    QString SnapFile() const { return m_path; }
    bool HasPicture() const;

private:
    QLabel* m_pPicture = nullptr;
    QString m_path;
};

} // namespace Glimmet
