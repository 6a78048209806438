/*
 * Shows three usage figures in a tooltip-type window built from a Designer form. The caller pushes
 * new figures through setUsage, which writes each one to its label, the label's tooltip and its
 * bar. The card closes itself: when the mouse leaves, it hides and then tells its listeners by
 * signal.
 */
#include "src/Calvia/FW/shell/DispFrame.h"

#include "src/Calvia/FW/logical/ClientConfigManager.h"
#include "ui_CDispFrame.h"

namespace clientframework {

namespace {

// English names need a wider card.
constexpr unsigned kEnglish = 0;
constexpr int kEnglishCardWidth = 208;
constexpr int kEnglishBarWidth = 34;
constexpr int kEnglishLabelWidth = 57;

// The doubled sign prints one: 42 gives "42%".
QString percent(int value)
{
    return QString::asprintf("%d%%", value);
}

} // namespace

CDispFrame::CDispFrame(QWidget* parent) : QFrame(parent, Qt::ToolTip), m_ui(new Ui::CDispFrame)
{
    m_ui->setupUi(this);
    // Read once, at construction: a card that already exists keeps its widths, and for other
    // languages the form's own sizes stand.
    if (CClientConfigManager::getInstance()->getTranslator() == kEnglish) {
        setFixedWidth(kEnglishCardWidth);
        for (QWidget* bar : {m_ui->m_ProBar1, m_ui->m_ProBar2, m_ui->m_ProBar3})
            bar->setFixedWidth(kEnglishBarWidth);
        for (QWidget* label : {m_ui->m_pNetValueLbl, m_ui->m_pCpuValueLbl, m_ui->m_pRamValueLbl, m_ui->m_pNetNameLbl,
                 m_ui->m_pCpuNameLbl, m_ui->m_pRamNameLbl})
            label->setFixedWidth(kEnglishLabelWidth);
    }
}

CDispFrame::~CDispFrame()
{
    delete m_ui;
}

void CDispFrame::setUsage(int network, int processor, int memory)
{
    const struct {
        QLabel* label;
        QProgressBar* bar;
        int value;
    } rows[] = {
        {m_ui->m_pNetValueLbl, m_ui->m_ProBar1, network},
        {m_ui->m_pCpuValueLbl, m_ui->m_ProBar2, processor},
        {m_ui->m_pRamValueLbl, m_ui->m_ProBar3, memory},
    };
    for (const auto& row : rows) {
        row.label->setText(percent(row.value));
        row.label->setToolTip(percent(row.value));
        // QProgressBar ignores a value outside its range, so the bar then keeps its former
        // position while the label shows the new number.
        row.bar->setValue(row.value);
    }
}

void CDispFrame::enterEvent(QEvent* event)
{
    event->ignore();
}

void CDispFrame::leaveEvent(QEvent* event)
{
    // Hidden before the signal goes out, so directly connected slots already find the card
    // invisible.
    hide();
    emit LeavMouseFromThisFrame();
    QFrame::leaveEvent(event);
}

} // namespace clientframework
