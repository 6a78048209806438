/*
 * Shows a password's strength as a strip of four bars with a short word beside it. The constructor
 * builds the row, picks the colour of unlit bars from the skin and starts at level 0. After that
 * setLevel() is the way in: it turns a level into a number of lit bars, a colour and a text, and
 * leaves the colouring to paintBars().
 */
#include "src/Calvia/FW/login/PasswordLevelWidget.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QSpacerItem>

#include "src/Calvia/FW/logical/ClientConfigManager.h"

namespace clientframework {

namespace {

constexpr int kBarHeight = 4;
constexpr int kInfoHeight = 15;
constexpr int kInfoMinWidth = 15;
constexpr int kInfoMaxWidth = 40;
constexpr int kSpacerWidth = 6;

// The %1 takes the bar's background colour. Only the outer ends are rounded, left on the first bar
// and right on the last, so the four read as one strip.
const char* const kFirstBarStyle =
    "QLabel{border-top-left-radius:2px;border-bottom-left-radius:2px;border:none;background: %1;}";
const char* const kMiddleBarStyle = "QLabel{border:none;background: %1;}";
const char* const kLastBarStyle =
    "QLabel{border-top-right-radius:2px;border-bottom-right-radius:2px;border:none;background: %1;}";

const char* const kDarkSkin = "BlackRedSkin";

// The height is fixed and the width expands, so the bars share the room the row leaves them. The
// parent owns the returned label.
QLabel* MakeBar(QWidget* parent, const char* name)
{
    auto* bar = new QLabel(parent);
    bar->setObjectName(QLatin1String(name));
    bar->setFixedHeight(kBarHeight);
    bar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return bar;
}

} // namespace

CPasswordLevelWidget::CPasswordLevelWidget(QWidget* parent) : QWidget(parent)
{
    horizontalLayout_3 = new QHBoxLayout(this);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(2);
    horizontalLayout_3->setContentsMargins(0, 0, 0, 5);
    m_pLabelLevel1 = MakeBar(this, "m_pLabelLevel1");
    m_pLabelLevel2 = MakeBar(this, "m_pLabelLevel2");
    m_pLabelLevel3 = MakeBar(this, "m_pLabelLevel3");
    m_pLabelLevel4 = MakeBar(this, "m_pLabelLevel4");
    m_pLabelLevelInfo = new QLabel(this);
    m_pLabelLevelInfo->setObjectName(QStringLiteral("m_pLabelLevelInfo"));
    m_pLabelLevelInfo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_pLabelLevelInfo->setMinimumSize(kInfoMinWidth, kInfoHeight);
    m_pLabelLevelInfo->setMaximumSize(kInfoMaxWidth, kInfoHeight);
    for (QLabel* bar : {m_pLabelLevel1, m_pLabelLevel2, m_pLabelLevel3, m_pLabelLevel4})
        horizontalLayout_3->addWidget(bar);
    horizontalLayout_3->addItem(new QSpacerItem(kSpacerWidth, kInfoHeight, QSizePolicy::Fixed, QSizePolicy::Fixed));
    horizontalLayout_3->addWidget(m_pLabelLevelInfo);

    // Must be set before setLevel(0) below, since paintBars() reads it for unlit bars. The skin is
    // read only here, once per widget.
    m_strBaseColor = CClientConfigManager::Instance()->getSkin() == QLatin1String(kDarkSkin)
        ? QStringLiteral("#808080")
        : QStringLiteral("#CCCCCC");
    setLevel(0);
}

// Counts from 1, unlike the loop in paintBars(); an index outside 1 to 4 gives null.
QLabel* CPasswordLevelWidget::barForTesting(int index) const
{
    switch (index) {
    case 1: return m_pLabelLevel1;
    case 2: return m_pLabelLevel2;
    case 3: return m_pLabelLevel3;
    case 4: return m_pLabelLevel4;
    default: return nullptr;
    }
}

// Colours the first `lit` bars and gives the others the base colour. With lit = 2, bars 0 and 1
// get `colour` while 2 and 3 stay unlit; with lit = 0 `colour` has no effect.
void CPasswordLevelWidget::paintBars(int lit, const QString& colour)
{
    QLabel* bars[] = {m_pLabelLevel1, m_pLabelLevel2, m_pLabelLevel3, m_pLabelLevel4};
    for (int i = 0; i < 4; ++i) {
        const char* style = i == 0 ? kFirstBarStyle : (i == 3 ? kLastBarStyle : kMiddleBarStyle);
        bars[i]->setStyleSheet(QString::fromLatin1(style).arg(i < lit ? colour : m_strBaseColor));
    }
}

// Levels 1, 2 and 3 light two, three and four bars, so a single lit bar does not occur. The text
// label is shown first because level 0 hides it, and a later level must bring it back.
void CPasswordLevelWidget::setLevel(int level)
{
    m_pLabelLevelInfo->setVisible(true);
    switch (level) {
    case 0:
        paintBars(0, m_strBaseColor);
        m_pLabelLevelInfo->setText(QString());
        m_pLabelLevelInfo->setVisible(false);
        break;
    case 1:
        paintBars(2, QStringLiteral("#ffcc00"));
        m_pLabelLevelInfo->setText(tr("Weak"));
        break;
    case 2:
        paintBars(3, QStringLiteral("#FFA118"));
        m_pLabelLevelInfo->setText(tr("Medium"));
        break;
    case 3:
        paintBars(4, QStringLiteral("#3BCD8D"));
        m_pLabelLevelInfo->setText(tr("Strong"));
        break;
    // A level outside 0 to 3 keeps the bars and text last set.
    default:
        break;
    }
}

} // namespace clientframework
