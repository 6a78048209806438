/*
 * Fills the form once, in the constructor, with the product name, version and build date, and then
 * lets values from the custom configuration overwrite the logo and the version line. The order
 * matters, because the custom values win only by being set last. A later change of brand goes
 * through refreshBrand, which touches the name and the rights line alone.
 */
#include "src/Calvia/FW/shell/AboutDialog.h"

#include <cstdio>
#include <cstring>

#include <QtGui/QPixmap>

#include "platform/Dorvane/CustomConfigMgr.h"
#include "platform/Pemrose/Pemrose.h"
#include "src/Calvia/FW/shell/TitlePictures.h"
#include "ui_AboutDialogClass.h"

namespace clientframework {

namespace {

constexpr int kDialogWidth = 500;
constexpr int kDialogHeight = 220;
constexpr int kFormWidth = 477;
constexpr int kFormHeight = 290;

// Fields of the compiler's date literal "Mmm dd yyyy".
constexpr std::size_t kDayOffset = 4;
constexpr std::size_t kDayLength = 2;
constexpr std::size_t kYearLength = 4;
constexpr std::size_t kDateBufferSize = 20;

// Skips characters that are no digits, so a blank-padded day such as " 3" gives 3 and a text
// without digits gives 0.
int number(const char* text, std::size_t length)
{
    int value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

QString CAboutDialog::buildDateText(const char* dateLiteral)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
        "Nov", "Dec"};
    const char* text = dateLiteral ? dateLiteral : "";
    const std::size_t length = std::strlen(text);
    // The year is taken from the end of the text: "Jan  3 2025" has 11 characters, so reading
    // starts at offset 7 and gives 2025.
    const int year = length >= kYearLength ? number(text + length - kYearLength, kYearLength) : 0;
    int month = 0;
    for (int i = 0; i < 12; ++i) {
        if (std::strstr(text, kMonths[i])) {
            month = i + 1;
            break;
        }
    }
    const int day = length >= kDayOffset + kDayLength ? number(text + kDayOffset, kDayLength) : 0;
    // Year, month and day take at most 4, 2 and 2 digits, so the 8 characters and the terminator
    // fit.
    char buffer[kDateBufferSize] = {};
    std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
    return QString::fromLatin1(buffer);
}

CAboutDialog::CAboutDialog(QWidget* parent, const QString& version)
    : Glimmet::CBaseDialog(parent), m_ui(new Ui::AboutDialogClass)
{
    initTitlePictures();
    m_ui->setupUi(GetSetUpUiWidget());
    GetSetUpUiWidget()->resize(kFormWidth, kFormHeight);
    SetTitle(tr("About"));
    SetCloseBtnVisible(true);
    m_ui->m_pRightsLabel->setVisible(!PemroseSpace::Pemrose::isNeutral());
    m_ui->m_pNameLabel->setText(softNameString());
    m_ui->m_pRightsLabel->setText(tr("RightsReserved"));
    // __DATE__ is the day this source file was compiled, so the date shown moves on only when this
    // file is built again.
    m_ui->m_pLabelVersion->setText(
        QStringLiteral("V") + version + QStringLiteral(" build") + buildDateText(__DATE__));

    const Dorvane::CCustomConfigMgr& custom = Dorvane::CCustomConfigMgr::Instance();
    const QVariant logo = custom.GetCustomValue(Dorvane::CCustomConfigMgr::kAboutLogo);
    if (!logo.isNull()) {
        QPixmap picture;
        // A custom logo that is no picture leaves the logo empty.
        picture.loadFromData(logo.toByteArray());
        m_ui->m_pLogoLabel->setPixmap(picture);
    }
    const QVariant versionLine = custom.GetCustomValue(Dorvane::CCustomConfigMgr::kAboutVersionLine);
    // Only a null value keeps the built-in line.
    if (!versionLine.isNull())
        m_ui->m_pLabelVersion->setText(versionLine.toString());
    resize(kDialogWidth, kDialogHeight);
}

CAboutDialog::~CAboutDialog()
{
    // Frees only the struct of pointers; the widgets that setupUi created belong to the Qt parent
    // tree.
    delete m_ui;
}

void CAboutDialog::refreshBrand()
{
    m_ui->m_pRightsLabel->setVisible(!PemroseSpace::Pemrose::isNeutral());
    m_ui->m_pNameLabel->setText(softNameString());
}

} // namespace clientframework
