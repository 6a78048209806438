/*
 * Builds the quit confirmation and ties its check box to the system configuration. The constructor
 * creates the widgets only when that configuration exists, then calls onStateChanged once by hand.
 * From then on each change of the box runs the same slot, which saves the value and switches the
 * dialog between its two layouts. The choice is therefore stored at the click, not when the dialog
 * is accepted.
 */
#include "src/Calvia/FW/shell/QuitDialog.h"

#include <QtGui/QPixmap>

#include "platform/Glimmet/CheckBox.h"
#include "platform/Glimmet/Label.h"
#include "platform/Glimmet/WarningDlg.h"
#include "src/Calvia/FW/logical/ClientConfigMgr.h"
#include "src/Calvia/FW/logical/LocalConfigHolder.h"
#include "src/Calvia/FW/logical/SystemConfig.h"
#include "src/Calvia/FW/shell/ShellPictures.h"

namespace clientframework {

namespace {

// The dialog and its two widths, with the tip shown and hidden.
constexpr QSize kSizeWithTip(420, 260);
constexpr QSize kSizeWithoutTip(360, 222);
// Each text width leaves the same right margin from x = 112: 112 + 256 = 368 of 420 with the tip,
// 112 + 196 = 308 of 360 without it, 52 pixels both times.
constexpr int kWideText = 256;
constexpr int kNarrowText = 196;

constexpr QRect kPictureRect(48, 62, 40, 40);
constexpr QPoint kQuestionPos(112, 72);
constexpr int kQuestionHeight = 20;
constexpr QPoint kOptionPos(112, 106);
constexpr int kOptionHeight = 24;
constexpr QSize kOptionIconSize(24, 24);
constexpr QRect kTipIconRect(112, 138, 24, 24);
constexpr QRect kTipTextRect(140, 141, 256, 60);

// The toolkit's picture for the question.
constexpr int kQuestionPictureType = 4;

const char* const kTipIcon = ":/ClientFramework/System/Images/System/System/Tip_nor.svg";

// Looked up anew on each use; null when there is no holder or the holder has no system
// configuration.
CSystemConfig* SystemConfig()
{
    CLocalConfigHolder* holder = CClientConfigMgr::Instance();
    return holder ? holder->getSystemConfig() : nullptr;
}

} // namespace

CQuitDialog::CQuitDialog(QWidget* parent) : Glimmet::CBaseDialogWithBottom(parent)
{
    // Must come before the tip icon is loaded below, as that picture is read from the resources
    // registered here.
    InitShellPictures();
    SetTitle(tr("Quit"));
    SetCloseBtnVisible(true);
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);

    // Without a configuration the member pointers stay null, which onStateChanged checks for.
    if (SystemConfig()) {
        m_pPicture = new Glimmet::CLabel(this);
        m_pPicture->setGeometry(kPictureRect);
        m_pPicture->setPixmap(Glimmet::CWarningDlg::getPixmap(kQuestionPictureType));

        m_pQuestion = new Glimmet::CLabel(tr("ExitNow"), this);
        m_pQuestion->setGeometry(QRect(kQuestionPos, QSize(kNarrowText, kQuestionHeight)));

        m_pOption = new Glimmet::CCheckBox(tr("ExitTheServerSynchronously"), this);
        m_pOption->setGeometry(QRect(kOptionPos, QSize(kNarrowText, kOptionHeight)));
        m_pOption->setIconSize(kOptionIconSize);
        m_pOption->setChecked(false);

        m_pTipIcon = new Glimmet::CLabel(this);
        m_pTipIcon->setGeometry(kTipIconRect);
        m_pTipIcon->setPixmap(QPixmap(QLatin1String(kTipIcon)));

        m_pTipText = new Glimmet::CLabel(tr("EventInformationIsNoLongerReceivedAfterExitingTheServer"), this);
        m_pTipText->setGeometry(kTipTextRect);
        m_pTipText->setWordWrap(true);
        m_pTipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);

        // Lifts the widgets above siblings that already exist in the dialog.
        for (QWidget* w : {static_cast<QWidget*>(m_pPicture), static_cast<QWidget*>(m_pQuestion),
                 static_cast<QWidget*>(m_pOption), static_cast<QWidget*>(m_pTipIcon),
                 static_cast<QWidget*>(m_pTipText)})
            w->raise();
        connect(m_pOption, &QCheckBox::stateChanged, this, &CQuitDialog::onStateChanged);
    }
    // Setting an unchecked box to false emits no signal, so this call gives the dialog its first
    // size, hides the tip and saves the option as off.
    onStateChanged(0);
}

CQuitDialog::~CQuitDialog() = default;

void CQuitDialog::onStateChanged(int state)
{
    if (!m_pQuestion || !m_pOption || !m_pTipIcon || !m_pTipText)
        return;
    CSystemConfig* config = SystemConfig();
    if (!config)
        return;
    config->setQuitServerWhenQuitClient(state != 0);
    config->save();

    // Qt reports 0 for unchecked, 1 for partially checked and 2 for checked; whatever is not 0
    // counts as on.
    const bool on = state != 0;
    m_pTipIcon->setVisible(on);
    m_pTipText->setVisible(on);
    setFixedSize(on ? kSizeWithTip : kSizeWithoutTip);
    const int width = on ? kWideText : kNarrowText;
    m_pQuestion->setFixedWidth(width);
    m_pOption->setFixedWidth(width);
}

} // namespace clientframework
