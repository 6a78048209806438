/*
 * Draws one disk tile: texts for the name and sizes, and a slider used as a bar in thousandths of
 * the total capacity. setUsableSize() computes the bar from the capacity stored earlier, so
 * setTotalCapacity() has to be called first. A click selects the tile itself and emits its disk
 * name; unselecting the other tiles is left to the receiver.
 */
#include "src/Calvia/FW/sysoptions/DiskInfoWidget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>

#include "platform/Glimmet/ColorManager.h"
#include "src/Calvia/FW/controlpanel/OptionPictures.h"
#include "ui_DiskInfoWidget.h"

namespace clientframework {

namespace {

const char kSelectedStyle[] = "QWidget#m_centralWidget {border:1px solid #F5252C;}";

} // namespace

CDiskInfoWidget::CDiskInfoWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint)
    , m_pUi(std::make_unique<Ui::DiskInfoWidget>())
{
    InitOptionPictures();
    m_pUi->setupUi(this);
    resize(258, 120);
    m_pUi->m_picLable->setPixmap(QPixmap(QStringLiteral(":/ClientFramework/System/Images/System/System/disk.svg"))
                                     .scaled(30, 20, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_strBorderColor = Glimmet::CColorManager::Instance()->getAlarmCenterDiskInfoBorder(Glimmet::getSkinType());
    m_strNormalStyle = QStringLiteral("QWidget#m_centralWidget {border:1px solid %1;}").arg(m_strBorderColor);
}

CDiskInfoWidget::~CDiskInfoWidget() = default;

void CDiskInfoWidget::setDiskName(const QString& name)
{
    m_strDiskName = name;
    m_pUi->m_lblDiskName->setText(name);
}

void CDiskInfoWidget::setTotalCapacity(int gigabytes)
{
    m_iTotalCapacity = gigabytes;
    m_pUi->m_lblTotalInfo->setText(tr("TotalCapacity") + QLatin1Char(':') + QString::number(gigabytes)
                                   + QStringLiteral("GB"));
}

bool CDiskInfoWidget::barApplies() const
{
    // A full disk (nothing usable) shows a full bar; an empty one none.
    return m_iTotalCapacity > 0 && m_iUsableSize >= 0 && m_iUsableSize <= m_iTotalCapacity;
}

void CDiskInfoWidget::setUsableSize(int gigabytes)
{
    m_iUsableSize = gigabytes;
    m_pUi->m_lblUseableInfo->setText(tr("UseableSize") + QLatin1Char(':') + QString::number(gigabytes)
                                     + QStringLiteral("GB"));
    // For sizes that barApplies() refuses, such as a total of 0, the text changes but the bar
    // keeps its value; this also rules out a division by zero.
    if (!barApplies())
        return;
    // 64 bits, because used * 1000 would overflow an int above about 2.1 million GB. With 500 GB
    // in total and 125 usable, used is 375 and the bar's value 750.
    const long long used = static_cast<long long>(m_iTotalCapacity) - m_iUsableSize;
    m_pUi->m_slider->setValue(static_cast<int>(used * 1000 / m_iTotalCapacity));
    if (used > 0)
        applyMinimumFill();
}

void CDiskInfoWidget::applyMinimumFill()
{
    const int width = m_pUi->m_slider->width();
    if (width <= 0)
        return;
    // value * width / 1000 is the filled length in pixels, hence 6000 for 6 pixels: at a width of
    // 200, a value below 30 is raised to 30.
    if (m_pUi->m_slider->value() * width < 6000)
        m_pUi->m_slider->setValue(6000 / width);
}

void CDiskInfoWidget::setSelected(bool selected)
{
    m_bSelected = selected;
    setStyleSheet(selected ? QString::fromLatin1(kSelectedStyle) : m_strNormalStyle);
}

void CDiskInfoWidget::mousePressEvent(QMouseEvent* event)
{
    m_bSelected = true;
    setStyleSheet(QString::fromLatin1(kSelectedStyle));
    emit signalClicked(m_strDiskName.toStdString());
    QWidget::mousePressEvent(event);
}

void CDiskInfoWidget::resizeEvent(QResizeEvent* event)
{
    // The value that makes 6 pixels depends on the width, so the minimum is applied again; a disk
    // with nothing used keeps its empty bar.
    if (barApplies() && m_iUsableSize < m_iTotalCapacity)
        applyMinimumFill();
    QWidget::resizeEvent(event);
}

} // namespace clientframework
