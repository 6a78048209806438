#include "src/Calvia/FW/alarms/AlarmIOControlDialog.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 360;

} // namespace

CAlarmIOControlDialog::CAlarmIOControlDialog(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CAlarmIOControlDialog"));
    setFixedSize(kWidth, kHeight);
}
