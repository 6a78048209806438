/*
 * Builds the main window's title bar, all of it in the constructor. The name, system-menu and
 * button areas are assembled one after another into a map from area key to widget, which the title
 * interface then places in one call. The icon label and the window buttons come from the
 * CWindowTitle base, so they are only moved into the new areas here. Once the layout is done, the
 * configured maximize mode is applied and the maximize button is wired up.
 */
#include "src/Calvia/FW/shell/MainWindowTitle.h"

#include <QtCore/QMap>
#include <QtGui/QFont>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

#include "platform/Glimmet/WidgetMaximizeManager.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/shell/IClientTitleAPI.h"
#include "src/Calvia/FW/shell/LayoutManager.h"
#include "src/Calvia/FW/shell/SystemMenuWidget.h"
#include "src/Calvia/FW/shell/SystemStatusWidget.h"
#include "src/Calvia/FW/shell/UserFrame.h"

namespace clientframework {

namespace {

constexpr int kNameLabelWidth = 300;
constexpr int kNameAreaWidth = 330;
constexpr int kAreaHeight = 30;
constexpr int kIconWidth = 30;
constexpr int kNamePointSize = 10;
constexpr int kButtonSpacing = 4;
constexpr int kNameAreaLeftMargin = 4;
// The status label shows its icon and opens the card.
constexpr int kStatusIconMode = 1;

} // namespace

CMainWindowTitle::CMainWindowTitle(QWidget* parent) : CWindowTitle(parent)
{
    // May be null, so both uses test it; without a title interface the areas are still built but
    // nobody places them.
    IClientTitleAPI* titleAPI = CLayoutManager::Instance()->getTitleAPI();
    if (titleAPI)
        titleAPI->setMenus({});
    QMap<int, QWidget*> areas;

    // Made without a parent; adding it to nameLayout further down hands it to m_pClientNameWidget.
    auto* name = new QLabel(titleSoftNameString());
    name->setObjectName(QStringLiteral("m_pClientName"));
    name->setFixedSize(kNameLabelWidth, kAreaHeight);
    QFont font;
    font.setPointSize(kNamePointSize);
    font.setBold(true);
    name->setFont(font);
    m_pClientNameWidget = new QWidget(this);
    m_pClientNameWidget->setFixedSize(kNameAreaWidth, kAreaHeight);
    auto* nameLayout = new QHBoxLayout(m_pClientNameWidget);
    nameLayout->setSpacing(0);
    nameLayout->setContentsMargins(kNameAreaLeftMargin, 0, 0, 0);
    m_pIconLabel->setFixedWidth(kIconWidth);
    nameLayout->addWidget(m_pIconLabel);
    nameLayout->addWidget(name);
    areas.insert(kNameAreaKey, m_pClientNameWidget);

    m_pSystemMenuWidget = new CSystemMenuWidget(this);
    m_pSystemMenuWidget->initMainMenu();
    // Both widgets take the menu widget in their constructors, so it has to exist first; they are
    // then registered with it.
    auto* status = new CSystemStatusWidget(m_pSystemMenuWidget, kStatusIconMode);
    auto* user = new CUserFrame(m_pSystemMenuWidget);
    m_pSystemMenuWidget->addUserWidget(user);
    m_pSystemMenuWidget->setStatusWidget(status);
    areas.insert(kSystemMenuAreaKey, m_pSystemMenuWidget);

    auto* buttons = new QWidget;
    auto* buttonLayout = new QHBoxLayout(buttons);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    buttonLayout->setSpacing(kButtonSpacing);
    buttonLayout->addWidget(m_pLockBtn);
    buttonLayout->addWidget(m_pMinimizeBtn);
    buttonLayout->addWidget(m_pMaxBtn);
    buttonLayout->addWidget(m_pCloseBtn);
    areas.insert(kWindowButtonsAreaKey, buttons);

    m_pMinimizeBtn->setToolTip(tr("Minimize"));
    m_pCloseBtn->setToolTip(tr("Close"));

    if (titleAPI)
        titleAPI->layoutMainTitle(this, areas);

    // Any configured type other than kFullScreen ends up as kMaximize. Without a system config the
    // manager keeps the mode it has.
    if (CSystemConfig* config = CClientConfigMgr::Instance()->getSystemConfig())
        Glimmet::CWidgetMaximizeManager::Instance()->SetMaximizeMode(
            config->getApplicationMaximizationType() == Glimmet::CWidgetMaximizeManager::kFullScreen
                ? Glimmet::CWidgetMaximizeManager::kFullScreen
                : Glimmet::CWidgetMaximizeManager::kMaximize);

    // The string form of connect is resolved by name at run time: after renaming the slot this
    // still compiles, but the button does nothing.
    connect(m_pMaxBtn, SIGNAL(clicked()), this, SLOT(OnImitateDoubleClick()));
}

CMainWindowTitle::~CMainWindowTitle() = default;

} // namespace clientframework
