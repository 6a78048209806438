#include "src/Calvia/FW/mainview/SnapShotExplorer.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 560;

} // namespace

CSnapShotExplorer::CSnapShotExplorer(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CSnapShotExplorer"));
    resize(kWidth, kHeight);
}
