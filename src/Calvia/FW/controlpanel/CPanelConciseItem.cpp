/*
 * Shows one module as a tile whose look is swapped by style sheets on enter and leave. The
 * constructor builds a normal and a hover string for the tile, the name, the description and the
 * container from the skin's colours, and the two event handlers apply the matching set of four.
 * The strings are not rebuilt later, so a tile keeps the skin it was made with. The ids stored by
 * setItemIds are what a left press sends out.
 */
#include "src/Calvia/FW/controlpanel/CPanelConciseItem.h"

#include <QtGui/QMouseEvent>

#include "platform/Glimmet/ColorManager.h"
#include "platform/Glimmet/File.h"
#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "ui_CPanelConciseItem.h"

namespace clientframework {

namespace {

constexpr int kPictureSize = 70;
constexpr int kNameMinimumWidth = 56;

// Puts the colour into the style's %1. The field width of 0 means no padding, so the colour text
// goes in unchanged.
QString fill(const char* style, const QString& colour)
{
    return QString::fromLatin1(style).arg(colour, 0, QLatin1Char(' '));
}

} // namespace

CPanelConciseItem::CPanelConciseItem(QWidget* parent) : QWidget(parent), m_ui(new Ui::CPanelConciseItem)
{
    m_ui->setupUi(this);
    m_ui->m_pItemPixLabel->setFixedSize(kPictureSize, kPictureSize);
    // This sheet holds until the pointer first enters. setStyleSheet replaces a widget's whole
    // sheet, so from then on the strings built below take its place.
    setStyleSheet(Glimmet::CFile::ReadAll(QStringLiteral(":/ClientFramework/Qss/Qss/ClientFramework/ACPanel.qss")));

    using Colours = Glimmet::CColorManager;
    const Colours* colours = Glimmet::CUiSingleton<Colours>::Instance();
    const QString skin = CClientConfigManager::getInstance()->getSkin();
    const char* const tile = "border:none;border-top-left-radius:4px;border-top-right-radius:4px;"
                             "border-bottom-left-radius:4px;border-bottom-right-radius:4px;";
    // Both states of the name share this template, so they differ in colour alone and the text
    // keeps its size between them.
    const char* const name = "background:transparent;color:%1;font-size:14px;font-weight:bold;border:none;";
    const char* const description = "background:transparent;color:%1;font-size:12px;border:none;line-height:20px;";
    const char* const container = "background-color:%1;";
    m_strNormalStyle = QLatin1String(tile);
    m_strHoverStyle = fill("background-color:%1;border:none;border-top-left-radius:4px;border-top-right-radius:4px;"
                           "border-bottom-left-radius:4px;border-bottom-right-radius:4px;",
                           colours->getPanelBgColor(skin, Colours::EVENT_STATE_HOVER));
    m_strNameNormalStyle = fill(name, colours->getPanelNameTxtColor(skin, Colours::EVENT_STATE_NORMAL));
    m_strNameHoverStyle = fill(name, colours->getPanelNameTxtColor(skin, Colours::EVENT_STATE_HOVER));
    // The description keeps its colour under the pointer.
    m_strDescNormalStyle = fill(description, colours->getPanelDesTxtColor(skin, Colours::EVENT_STATE_NORMAL));
    m_strDescHoverStyle = fill(description, colours->getPanelDesTxtColor(skin, Colours::EVENT_STATE_NORMAL));
    m_strContainerNormalStyle = fill(container, colours->getACPanelBgColor(skin));
    // The same colour as the tile's own hover ground, so the container does not stand out from the
    // tile around it.
    m_strContainerHoverStyle = fill(container, colours->getPanelBgColor(skin, Colours::EVENT_STATE_HOVER));
}

CPanelConciseItem::~CPanelConciseItem()
{
    delete m_ui;
}

void CPanelConciseItem::setItemPixmap(const QPixmap& pixmap)
{
    m_ui->m_pItemPixLabel->setPixmap(pixmap);
}

void CPanelConciseItem::setItemName(const QString& name)
{
    QLabel* label = m_ui->m_itemNameLabel;
    label->setText(name);
    // The form lets the name shrink to its least width, and the spacer beside
    // it takes its share of a short row first; a name that fits the row
    // keeps its whole width instead of being cut on both sides.
    label->ensurePolished();
    // Polishing comes first so that the size hint is measured with the styled font. A hint of 90
    // gives a least width of 90, while a hint of 30 stays at 56.
    label->setMinimumWidth(qMax(kNameMinimumWidth, label->sizeHint().width()));
}

void CPanelConciseItem::setItemDescription(const QString& description)
{
    m_ui->m_pItemDescripLabel->setText(description);
}

void CPanelConciseItem::setItemIds(const QString& strFrameID, const QString& strPluginID)
{
    // Call this before the tile can be pressed: until then both ids are empty, and a press would
    // report them so.
    m_strFrameID = strFrameID;
    m_strPluginID = strPluginID;
}

void CPanelConciseItem::enterEvent(QEvent* event)
{
    // All four sheets change together here and in leaveEvent; a part left out of one handler would
    // keep the look of the other state.
    setStyleSheet(m_strHoverStyle);
    m_ui->m_itemNameLabel->setStyleSheet(m_strNameHoverStyle);
    m_ui->m_pItemDescripLabel->setStyleSheet(m_strDescHoverStyle);
    m_ui->m_pContainerWidget->setStyleSheet(m_strContainerHoverStyle);
    QWidget::enterEvent(event);
}

void CPanelConciseItem::leaveEvent(QEvent* event)
{
    setStyleSheet(m_strNormalStyle);
    m_ui->m_itemNameLabel->setStyleSheet(m_strNameNormalStyle);
    m_ui->m_pItemDescripLabel->setStyleSheet(m_strDescNormalStyle);
    m_ui->m_pContainerWidget->setStyleSheet(m_strContainerNormalStyle);
    QWidget::leaveEvent(event);
}

void CPanelConciseItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit signalItemClicked(m_strFrameID, m_strPluginID);
    QWidget::mousePressEvent(event);
}

} // namespace clientframework
