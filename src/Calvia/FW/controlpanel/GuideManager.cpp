/*
 * Shows reminder windows in the screen corner and leads the operator from them to the option they
 * suggest. init registers the guides, and showGuide opens one if its needShow agrees. Its link
 * closes the guide, opens the options page, hides the other guides and shows a highlight, whose
 * "Know" brings those others back. The manager's m_active list holds the guides that count as
 * open, even while hidden, and decides both the stacking and what is shown again. What the
 * operator dismissed is kept through guideflags and read again at each needShow.
 */
#include "src/Calvia/FW/controlpanel/GuideManager.h"

#include <QtCore/QSettings>
#include <QtGui/QBitmap>
#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QRegion>
#include <QtGui/QScreen>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include "platform/Glimmet/CheckBox.h"
#include "platform/Glimmet/InformationDlg.h"
#include "platform/Glimmet/Label.h"
#include "src/Calvia/FW/controlpanel/OptionPictures.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/shell/MainWindowManager.h"

namespace clientframework {

namespace {

// Used twice, as the prompt's style sheet image and as the source of its mask in updateShape; both
// must name the same picture or the cut-out will not fit.
const char* const kPromptPicture = ":/Glimmet/Guide/Images/Guide/promptbox.svg";

// Applied in the guide's constructor and again in attach, after each change of parent.
constexpr Qt::WindowFlags kGuideFlags = Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;

// Guides and highlights have separate flags: a guide that is still due can open its page without a
// highlight once that highlight has been acknowledged.
const char kShowTempStore[] = "ShowTempStore";
const char kShowPicStore[] = "ShowPicStore";
const char kShowTempStoreHighlight[] = "ShowTempStoreHighlight";
const char kShowPicStoreHighlight[] = "ShowPicStoreHighlight";
// Has to equal CPanelWidget::kMaintainModule, since both name the module to the window manager.
const char kMaintenance[] = "MaintanceAndManagement";

// Null when there is no holder or the holder has no configuration; the needShow methods then go by
// the stored flag alone.
CSystemConfig* systemConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getSystemConfig() : nullptr;
}

} // namespace

namespace guideflags {

bool read(const char* key)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varnok Atelon"),
        QStringLiteral("Guide"));
    return settings.value(QLatin1String(key), true).toBool();
}

// Must use the same format, scope and two names as read, or the value lands in a different file.
// The local QSettings stores the change when it is destroyed.
void write(const char* key, bool value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Varnok Atelon"),
        QStringLiteral("Guide"));
    settings.setValue(QLatin1String(key), value);
}

} // namespace guideflags

// --- highlights ---

CGuideHilightWidget::CGuideHilightWidget()
    : QFrame(nullptr, Qt::Tool | Qt::FramelessWindowHint)
{
    // Makes the window modal, so the application's other windows take no input until "Know" closes
    // it. It has to be set before the window is shown.
    setAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_TranslucentBackground);
}

// Kept apart from the constructor because getLook is virtual: called during base construction it
// would run the base version and leave the look empty. Call it once, on the finished object.
void CGuideHilightWidget::setUp()
{
    Look look;
    getLook(look);
    setFixedWidth(look.width);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* upper = new QHBoxLayout;
    upper->setContentsMargins(0, 0, 0, 0);
    auto* image = new Glimmet::CLabel(this);
    image->setStyleSheet(QStringLiteral("border-image: url(%1)").arg(look.imagePath));
    image->setFixedSize(look.imageWidth, look.imageHeight);
    m_pImage = image;
    m_imagePath = look.imagePath;
    upper->addWidget(image);
    upper->addStretch(1);
    column->addLayout(upper);

    auto* lower = new QHBoxLayout;
    lower->setContentsMargins(0, 0, 0, 0);
    lower->setSpacing(0);
    // This stretch of 1 works against trailingStretch to place the prompt. With 0 the prompt sits
    // at the right edge: 470 - 188 leaves 282 pixels on its left. With 1 the spare 335 - 188 = 147
    // pixels are split about evenly.
    lower->addStretch(1);
    auto* prompt = new QWidget(this);
    prompt->setObjectName(QStringLiteral("BottomHintWidget"));
    prompt->setFixedSize(look.promptWidth, look.promptHeight);
    m_pPrompt = prompt;
    // The object name in the selector keeps the border image off the labels inside the prompt.
    prompt->setStyleSheet(
        QStringLiteral("QWidget#BottomHintWidget{border-image: url(%1)}").arg(QLatin1String(kPromptPicture)));
    lower->addWidget(prompt);
    lower->addStretch(look.trailingStretch);
    column->addLayout(lower);

    auto* inside = new QVBoxLayout(prompt);
    inside->setContentsMargins(0, 0, 0, 0);
    inside->setSpacing(0);
    inside->addSpacing(15);
    auto* textRow = new QHBoxLayout;
    textRow->setContentsMargins(0, 0, 0, 0);
    textRow->setSpacing(0);
    textRow->addSpacing(20);
    auto* text = new QLabel(look.text, prompt);
    text->setStyleSheet(QStringLiteral("QLabel{color: #F0F0F0}"));
    textRow->addWidget(text);
    inside->addLayout(textRow);
    auto* knowRow = new QHBoxLayout;
    knowRow->setContentsMargins(0, 0, 0, 0);
    knowRow->setSpacing(0);
    // The 7 to 1 stretches push "Know" towards the right edge.
    knowRow->addStretch(7);
    m_pKnow = new Glimmet::CLabel(tr("Know"), prompt);
    m_pKnow->setStyleSheet(QStringLiteral("QLabel{color: red}"));
    m_pKnow->setCursor(Qt::PointingHandCursor);
    knowRow->addWidget(m_pKnow);
    knowRow->addStretch(1);
    inside->addLayout(knowRow);
    inside->addSpacing(10);
    // The slot is virtual, so a click runs the subclass version, which also writes its flag.
    connect(m_pKnow, &Glimmet::CLabel::SignalMouseClicked, this, &CGuideHilightWidget::onKnowClicked);
    // Settles the height from the finished layouts, so the shape is cut for the final size.
    adjustSize();
    updateShape();
}

void CGuideHilightWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    updateShape();
}

void CGuideHilightWidget::updateShape()
{
    // Nothing can be cut out until setUp has made both parts.
    if (!m_pImage || !m_pPrompt)
        return;
    // Child geometry is stale while a layout run is pending, as on a window not yet shown; the
    // mask is computed from that geometry.
    if (auto* lay = layout())
        lay->activate();
    // A picture's opaque pixels where it is drawn; its whole place when it
    // cannot be read.
    const auto drawn = [](const QString& path, const QWidget* where) {
        // Stretched without regard to proportions, to fit the label the picture fills. Fast
        // scaling does not blend neighbouring pixels, so the outline stays hard.
        const QPixmap picture = QPixmap(path).scaled(where->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Without an alpha channel mask() is null and would give an empty region, cutting the part
        // away entirely; its full rectangle is used instead.
        if (picture.isNull() || !picture.hasAlphaChannel())
            return QRegion(where->geometry());
        // The mask starts at the picture's own corner. Both parts are direct children of this
        // window, so pos() shifts it into window coordinates.
        return QRegion(picture.mask()).translated(where->pos());
    };
    setMask(drawn(m_imagePath, m_pImage) + drawn(QString::fromLatin1(kPromptPicture), m_pPrompt));
}

// Brings back the guides that CCommonGuide::openTarget hid; they were still listed as active.
void CGuideHilightWidget::onKnowClicked()
{
    close();
    CGuideManager::Instance()->showActiveGuides();
}

bool CTempSaveHilightWidget::needShow()
{
    return guideflags::read(kShowTempStoreHighlight);
}

void CTempSaveHilightWidget::getLook(Look& look)
{
    look.width = 470;
    look.imagePath = QStringLiteral(":/Glimmet/Guide/Images/Guide/rectangleL.png");
    look.imageWidth = 430;
    look.imageHeight = 145;
    look.promptWidth = 188;
    look.promptHeight = 90;
    look.trailingStretch = 0;
    look.text = tr("EnableSavingTemperatSXykRZHI");
}

// Once the flag is false, openTarget stops showing this highlight, though the guide's link still
// opens the page.
void CTempSaveHilightWidget::onKnowClicked()
{
    CGuideHilightWidget::onKnowClicked();
    guideflags::write(kShowTempStoreHighlight, false);
}

bool CPictureSaveHilightWidget::needShow()
{
    return guideflags::read(kShowPicStoreHighlight);
}

void CPictureSaveHilightWidget::getLook(Look& look)
{
    look.width = 335;
    look.imagePath = QStringLiteral(":/Glimmet/Guide/Images/Guide/rectangleS.png");
    look.imageWidth = 209;
    look.imageHeight = 77;
    look.promptWidth = 188;
    look.promptHeight = 90;
    look.trailingStretch = 1;
    look.text = tr("EnableSavingAlarmPicMBIbJHvR");
}

void CPictureSaveHilightWidget::onKnowClicked()
{
    CGuideHilightWidget::onKnowClicked();
    guideflags::write(kShowPicStoreHighlight, false);
}

// --- guides ---

CCommonGuide::CCommonGuide(int id, QWidget* parent)
    : QFrame(parent)
    , m_iGuideId(id)
{
    // Turns the child into a window of its own, while the parent still owns and deletes it.
    setWindowFlags(windowFlags() | kGuideFlags);
    // The guides keep the bottom-right corner; notices stand above them.
    setProperty(Glimmet::CInformationDlg::kCornerOccupantProperty, true);
}

CCommonGuide::~CCommonGuide()
{
    // The highlight is created without a parent, so the guide is its sole owner.
    delete m_pHighlight;
}

// Runs after construction because createHighlight and setGuideText are virtual. Call it once for
// each guide.
void CCommonGuide::setUp()
{
    m_pHighlight = createHighlight();
    if (m_pHighlight)
        m_pHighlight->setUp();
    setFixedSize(CGuideManager::kGuideWidth, CGuideManager::kGuideHeight);
    setStyleSheet(QStringLiteral("QFrame{background-color:#191C1F}"));
    auto* grid = new QGridLayout(this);
    // Column 0 serves as a left margin; the text spans columns 1 and 2, and both buttons sit at
    // the right of column 2.
    grid->setColumnMinimumWidth(0, 10);

    m_pClose = new QToolButton(this);
    m_pClose->setStyleSheet(QStringLiteral("QToolButton {border: none; background: transparent;background:  "
                                           "url(:/Glimmet/Dialog/Images/Dialog/Clear.svg);}"));
    grid->addWidget(m_pClose, 0, 2, Qt::AlignRight);
    connect(m_pClose, &QToolButton::clicked, this, &CCommonGuide::onCloseClicked);

    auto* text = new QLabel(this);
    setGuideText(text);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("QLabel{color: #F0F0F0}"));
    grid->addWidget(text, 1, 1, 1, 2);

    m_pCheckBox = new Glimmet::CCheckBox(this);
    m_pCheckBox->setContentsMargins(0, 0, 0, 0);
    m_pCheckBox->setChecked(false);
    m_pCheckBox->setText(tr("NoLongerRemindhGGFHuFPSLRxrl"));
    grid->addWidget(m_pCheckBox, 2, 1);

    m_pOpen = new QPushButton(tr("ToOpenItKcyerpLErEqseehs"), this);
    m_pOpen->setStyleSheet(QStringLiteral(
        "QPushButton {  border:none; color: #2196F3; }"));
    m_pOpen->setFixedSize(96, 32);
    m_pOpen->setCursor(Qt::PointingHandCursor);
    grid->addWidget(m_pOpen, 3, 2, Qt::AlignRight);
    connect(m_pOpen, &QPushButton::clicked, this, &CCommonGuide::onOpenClicked);
}

void CCommonGuide::openTarget()
{
    // Leaves before hideGuides, so the other guides stay visible when no highlight, and thus no
    // "Know" to restore them, will appear.
    if (!m_pHighlight || !m_pHighlight->needShow())
        return;
    CGuideManager* manager = CGuideManager::Instance();
    manager->hideGuides();
    QPoint at = manager->getGuidePosition(m_iGuideId);
    // A stored point of exactly (0, 0) counts as no anchor too.
    if (at.isNull() && manager->mainWindow()) {
        // No anchor registered: centred on the main window.
        const QWidget* main = manager->mainWindow();
        // Shifts from the centre by half the highlight's size, since move sets its top-left
        // corner: a width of 470 moves it 235 pixels left.
        at = main->mapToGlobal(main->rect().center())
             - QPoint(m_pHighlight->width() / 2, m_pHighlight->sizeHint().height() / 2);
    }
    m_pHighlight->move(at);
    m_pHighlight->show();
}

void CCommonGuide::onCloseClicked()
{
    saveRemindFlag();
    CGuideManager::Instance()->closeGuide(m_iGuideId);
}

void CCommonGuide::onOpenClicked()
{
    saveRemindFlag();
    // Closing takes this guide out of m_active first, so the highlight's "Know" does not bring it
    // back with the others.
    CGuideManager::Instance()->closeGuide(m_iGuideId);
    openTarget();
}

void CTempSaveGuide::openTarget()
{
    // The page is opened first so that the highlight comes up over it.
    CGuideManager::Instance()->openTargetPage("commonUse");
    CCommonGuide::openTarget();
}

void CTempSaveGuide::saveRemindFlag()
{
    // The box asks for no more reminders, the flag says to remind, hence the negation; an unticked
    // box writes true.
    guideflags::write(kShowTempStore, !m_pCheckBox->isChecked());
}

bool CTempSaveGuide::needShow()
{
    // An enabled option outranks the flag, so the guide stays away even if reminders are still
    // wanted.
    CSystemConfig* config = systemConfig();
    if (config && config->isEnableTempSave())
        return false;
    return guideflags::read(kShowTempStore);
}

void CTempSaveGuide::setGuideText(QLabel* label)
{
    label->setText(tr("IfTemperatureStoragepbxLgMZo"));
}

void CPictureSaveGuide::openTarget()
{
    CGuideManager::Instance()->openTargetPage("picStore");
    CCommonGuide::openTarget();
}

void CPictureSaveGuide::saveRemindFlag()
{
    guideflags::write(kShowPicStore, !m_pCheckBox->isChecked());
}

bool CPictureSaveGuide::needShow()
{
    // Same order as in CTempSaveGuide::needShow, with the alarm picture option.
    CSystemConfig* config = systemConfig();
    if (config && config->isEnableAlarmPicSave())
        return false;
    return guideflags::read(kShowPicStore);
}

void CPictureSaveGuide::setGuideText(QLabel* label)
{
    label->setText(tr("IfThePictureStorageIvMKKajrI"));
}

// --- the manager ---

void CGuideManager::init(QWidget* mainWindow)
{
    // Comes before the guides are built, as setUp reads the pictures to shape the highlights.
    InitOptionPictures();
    m_pMainWindow = mainWindow;
    registerGuide(kGuideTempSave);
    registerGuide(kGuidePictureSave);
}

// A guide destroyed with its main window leaves a null QPointer under its id, so a later init
// builds it anew. An id other than kGuideTempSave gets the picture guide.
void CGuideManager::registerGuide(int id)
{
    if (m_guides.contains(id) && m_guides.value(id))
        return;
    CCommonGuide* guide = nullptr;
    if (id == kGuideTempSave)
        guide = new CTempSaveGuide(id, m_pMainWindow);
    else
        guide = new CPictureSaveGuide(id, m_pMainWindow);
    guide->setObjectName(QStringLiteral("Guide%1").arg(id));
    guide->setUp();
    // A rebuilt guide keeps its old place, so m_order holds no id twice.
    if (!m_guides.contains(id))
        m_order.append(id);
    // A guide gone with an earlier main window is open no more.
    m_active.removeAll(id);
    m_guides.insert(id, guide);
}

// Changing the parent hides the widget, so callers have to show it afterwards.
void CGuideManager::attach(QWidget* guide) const
{
    // Setting a parent drops the window flags: they are set again.
    guide->setParent(nullptr);
    // setParent does nothing when the parent is unchanged; the step through null makes this a real
    // change even then.
    guide->setParent(m_pMainWindow);
    guide->setWindowFlags(guide->windowFlags() | kGuideFlags);
}

void CGuideManager::showGuide(int id)
{
    if (m_active.contains(id))
        return;
    CCommonGuide* guide = m_guides.value(id);
    if (!guide || !guide->needShow())
        return;
    // Listed before the layout runs, since layoutGuides places only active guides.
    m_active.append(id);
    layoutGuides();
    attach(guide);
    guide->show();
}

void CGuideManager::showGuides()
{
    for (int id : m_order)
        showGuide(id);
}

void CGuideManager::closeGuide(int id)
{
    if (!m_active.contains(id))
        return;
    if (CCommonGuide* guide = m_guides.value(id))
        guide->hide();
    m_active.removeAll(id);
    // The guides above move down into the gap: with guide 0 closed, guide 1 takes the corner.
    layoutGuides();
}

void CGuideManager::openTargetPage(const char* subPage)
{
    // While this is set closeGuides returns at once, so opening the module here does not close the
    // remaining guides.
    m_bOpeningTarget = true;
    CMainWindowManager* windows = CMainWindowManager::Instance();
    windows->openFrame(QLatin1String(kMaintenance), QString());
    // Page 2 is the position of systemSetup in kMaintainTiles of CPanelWidget.cpp; reordering that
    // table means changing this number.
    windows->switchMaintainPage(QLatin1String(kMaintenance), QString(), 2, subPage);
    m_bOpeningTarget = false;
}

void CGuideManager::closeGuides()
{
    if (m_bOpeningTarget)
        return;
    // Works on a copy, because closeGuide removes entries from m_active.
    const QList<int> open = m_active;
    for (int id : open)
        closeGuide(id);
}

void CGuideManager::setGuidePosition(int id, const QPoint& globalPoint)
{
    m_positions.insert(id, globalPoint);
}

// Stacks upwards from the corner in opening order. If the available area is 1920 by 1040 at the
// origin, right is 1919 and bottom 1039: the first guide goes to (1559, 883), and the second to y
// = 883 - 156 - 6 = 721. A destroyed guide takes no space.
void CGuideManager::layoutGuides()
{
    QScreen* screen = m_pMainWindow ? m_pMainWindow->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const int right = area.right();
    int y = area.bottom();
    for (int i = 0; i < m_active.size(); ++i) {
        CCommonGuide* guide = m_guides.value(m_active.at(i));
        if (!guide)
            continue;
        y -= guide->height() + (i > 0 ? kGuideGap : 0);
        const QPoint at(right - guide->width(), y);
        if (guide->pos() != at)
            guide->move(at);
    }
}

void CGuideManager::setGuidesVisible(bool visible)
{
    if (visible)
        showActiveGuides();
    else
        hideGuides();
}

// Leaves m_active alone, so showActiveGuides can restore the same set.
void CGuideManager::hideGuides()
{
    for (const QPointer<CCommonGuide>& guide : m_guides) {
        if (guide)
            guide->hide();
    }
}

void CGuideManager::showActiveGuides()
{
    for (int id : m_active) {
        if (CCommonGuide* guide = m_guides.value(id))
            guide->show();
    }
}

void CGuideManager::reattachGuides()
{
    for (int id : m_active) {
        if (CCommonGuide* guide = m_guides.value(id))
            attach(guide);
    }
    // Shown only now because attach has hidden them.
    showActiveGuides();
}

void CGuideManager::updateGuides()
{
    // Walks m_order rather than m_active, which closeGuide shortens along the way.
    for (int id : m_order) {
        CCommonGuide* guide = m_guides.value(id);
        if (guide && m_active.contains(id) && !guide->needShow())
            closeGuide(id);
    }
}

} // namespace clientframework
