#include "src/Calvia/FW/temperature/data/TempSearchWidget.h"

#include <QtCore/QFile>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "src/Calvia/FW/logical/ClientConfigManager.h"

namespace clientframework {

QString TempSearchWidget::styleSheetPath(const QString& skin)
{
    return QStringLiteral(":/skin/%1/TempSearchWidget.qss").arg(skin);
}

TempSearchWidget::TempSearchWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TempSearchWidget"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("HistoricalTemperatureQuery"), this));
    // A skin without the file leaves the application style sheet alone.
    QFile file(styleSheetPath(CClientConfigManager::getInstance()->getSkin()));
    if (file.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(file.readAll()));
}

} // namespace clientframework
