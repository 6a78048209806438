#include "src/Calvia/FW/mainview/VedioExplorer.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 560;

} // namespace

CVedioExplorer::CVedioExplorer(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("CVedioExplorer"));
    resize(kWidth, kHeight);
}
