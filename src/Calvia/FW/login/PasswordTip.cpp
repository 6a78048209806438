/*
 * Draws three rule rows, each an icon and a text whose style depends on whether the rule is met.
 * The public setters pass their row number to one shared routine, and nothing is stored beyond
 * what the labels show.
 */
#include "src/Calvia/FW/login/PasswordTip.h"

#include <QtCore/QEvent>
#include <QtGui/QPixmap>

#include "src/Calvia/FW/login/LoginPictures.h"
#include "ui_PasswordTip.h"

namespace clientframework {

namespace {

constexpr int kWidth = 345;
constexpr int kHeight = 130;

const char* const kInnerStyle =
    "QFrame#m_PasswordTip{ border-image: url(:/ClientFrameWork/Login/Images/System/Login/BgImage2.svg); border:15px;}";
const char* const kMetStyle = "QLabel{color: rgb(153, 153, 153);  font: 12px; border-image:transparent;border:none;}";
const char* const kUnmetStyle =
    "QLabel{color: rgb(255, 255, 255);  font: 12px; border-image:transparent;border:none;}";
const char* const kMetIcon = ":/ClientFrameWork/Login/Images/System/Login/CheckOkIcon.png";
const char* const kUnmetIcon = ":/ClientFrameWork/Login/Images/System/Login/Point.png";

} // namespace

CPasswordTip::CPasswordTip(QWidget* parent) : QFrame(parent), m_ui(new Ui::PasswordTip)
{
    // Comes before setupUi and the first setRow, which look pictures up by resource path.
    InitLoginPictures();
    m_ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setFrameStyle(QFrame::NoFrame);
    resetTexts();
    setFixedSize(kWidth, kHeight);
}

CPasswordTip::~CPasswordTip()
{
    delete m_ui;
}

void CPasswordTip::resetTexts()
{
    m_ui->retranslateUi(this);
    // A language change passes here too, so the marks fall back to unmet until the three setters
    // are called again.
    for (int row = 1; row <= 3; ++row)
        setRow(row, 0);
    m_ui->m_PasswordTip->setStyleSheet(QLatin1String(kInnerStyle));
}

void CPasswordTip::setRow(int row, int met)
{
    // Any row number other than 1 or 2 addresses the third row.
    QLabel* icon = row == 1 ? m_ui->m_Icon1 : (row == 2 ? m_ui->m_Icon2 : m_ui->m_Icon3);
    QLabel* text = row == 1 ? m_ui->m_Label1 : (row == 2 ? m_ui->m_Label2 : m_ui->m_Label3);
    // Exactly 1 counts as met; 2 or -1 shows as unmet.
    const bool isMet = met == 1;
    text->setStyleSheet(QLatin1String(isMet ? kMetStyle : kUnmetStyle));
    icon->setPixmap(QPixmap(QLatin1String(isMet ? kMetIcon : kUnmetIcon)));
}

void CPasswordTip::setCombinationRuleMet(int met)
{
    setRow(1, met);
}

void CPasswordTip::setLengthRuleMet(int met)
{
    setRow(2, met);
}

void CPasswordTip::setUserNameRuleMet(int met)
{
    setRow(3, met);
}

void CPasswordTip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        resetTexts();
    QFrame::changeEvent(event);
}

} // namespace clientframework
