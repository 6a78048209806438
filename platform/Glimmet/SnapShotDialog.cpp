/*
 * Builds a picture label inside a content widget and fills it from a file or from a pixmap in
 * memory. A file is loaded into a pixmap first and then takes the same way through setPixmap, so
 * scaling and clearing happen in one place. The label itself holds the picture that HasPicture
 * asks about.
 */
#include "platform/Glimmet/SnapShotDialog.h"

#include <QtCore/QFileInfo>
#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace Glimmet {

namespace {
constexpr int kMaxWidth = 960;
constexpr int kMaxHeight = 640;
} // namespace

CSnapShotDialog::CSnapShotDialog(QWidget* parent) : CBaseDialog(parent)
{
    setObjectName(QStringLiteral("CSnapShotDialog"));
    SetCloseBtnVisible(true);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    m_pPicture = new QLabel(content);
    m_pPicture->setObjectName(QStringLiteral("m_pSnapPicture"));
    m_pPicture->setAlignment(Qt::AlignCenter);
    m_pPicture->setMinimumSize(320, 240);
    layout->addWidget(m_pPicture);
    SetContentWnd(content);
}

bool CSnapShotDialog::SetSnapFile(const QString& path)
{
    // Path and title are set before the load, so they change even when the file gives no picture.
    m_path = path;
    SetTitle(QFileInfo(path).fileName());
    const QPixmap picture(path);
    setPixmap(picture);
    return !picture.isNull();
}

void CSnapShotDialog::setPixmap(const QPixmap& picture)
{
    if (picture.isNull()) {
        m_pPicture->clear();
        return;
    }
    // A picture past either limit is scaled to fit both with its proportions kept: 1920 x 1080
    // becomes 960 x 540. A smaller one is never enlarged.
    m_pPicture->setPixmap(picture.width() > kMaxWidth || picture.height() > kMaxHeight
            ? picture.scaled(kMaxWidth, kMaxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture);
    adjustSize();
}

bool CSnapShotDialog::HasPicture() const
{
    return !m_pPicture->pixmap(Qt::ReturnByValue).isNull();
}

} // namespace Glimmet
