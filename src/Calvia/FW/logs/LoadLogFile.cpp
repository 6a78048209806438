#include "src/Calvia/FW/logs/LoadLogFile.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 480;

} // namespace

CLoadLogFile::CLoadLogFile(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CLoadLogFile"));
    setFixedSize(kWidth, kHeight);
}
