/*
 * Takes a port number from the user and shows by colour and picture whether it is accepted. The
 * validator refuses text of the wrong form or range while it is typed; whether a well-formed port
 * is free is a separate question. Text changes and hovering over the button are passed on as
 * signals, and the owner answers with setInvalid(), which changes the flag and both style sheets
 * together.
 */
#include "src/Brovin/FrameworkGui/CheckCorretLineEdit.h"

#include "src/Brovin/FrameworkGui/logical/PortMgr.h"
#include "src/Brovin/FrameworkGui/ui_CheckCorretLineEdit.h"

#include <QEvent>
#include <QLineEdit>

namespace serverframework {

CIntValidator::CIntValidator(int bottom, int top, QObject* parent)
    : QIntValidator(bottom, top, parent), m_bottom(bottom), m_top(top)
{
}

// Invalid makes the line edit refuse the keystroke, while Intermediate lets the text stand
// unfinished. The base class's own check is not called, so the rules here are the whole test.
QValidator::State CIntValidator::validate(QString& input, int&) const
{
    if (input.contains(QLatin1Char(' ')) || input.contains(QLatin1Char('+')))
        return Invalid;
    if (input.isEmpty())
        return Intermediate;
    if (m_bottom < 0 && input == QLatin1String("-"))
        return Intermediate;
    // With bottom 1 a first "0" is refused, so "080" cannot be begun; with bottom 0 a lone "0"
    // passes but "05" does not.
    if (input.startsWith(QLatin1Char('0'))) {
        if (m_bottom > 0)
            return Invalid;
        if (m_bottom == 0 && input.size() > 1)
            return Invalid;
    }
    bool ok = false;
    const int value = input.toInt(&ok, 10);
    // A number too large for int clears ok and is refused like one out of range. With the range 1
    // to 65535, "6553" passes and one more "6" is refused. Each shorter beginning of a valid port
    // is itself in range, so typing digit by digit works.
    if (!ok || (value < 0 && m_bottom >= 0) || value < m_bottom || value > m_top)
        return Invalid;
    return Acceptable;
}

void CRightTipButton::enterEvent(QEvent* event)
{
    emit signalShowTip(true);
    QPushButton::enterEvent(event);
}

void CRightTipButton::leaveEvent(QEvent* event)
{
    emit signalShowTip(false);
    QPushButton::leaveEvent(event);
}

namespace {
const char* const kTipValid = "QPushButton{image:url(:/FrameworkGui/TrayIcon/Image/line_corret.svg); border:none; }";
const char* const kTipInvalid =
    "QPushButton{image:url(:/FrameworkGui/TrayIcon/Image/line_no_corret.svg); border:none; }";
} // namespace

CCheckCorretLineEdit::CCheckCorretLineEdit(QWidget* parent) : QWidget(parent), m_ui(new Ui::CheckCorretLineEdit)
{
    m_ui->setupUi(this);
    m_ui->m_LineEdit->setValidator(new CIntValidator(1, 65535, m_ui->m_LineEdit));
    // textChanged, unlike textEdited, also fires for text set by code, so setText() and clear()
    // reach the owner's check too.
    connect(m_ui->m_LineEdit, &QLineEdit::textChanged, this, &CCheckCorretLineEdit::signalText);
    connect(m_ui->m_TipBtn, &CRightTipButton::signalShowTip, this, &CCheckCorretLineEdit::signalShowTip);
}

CCheckCorretLineEdit::~CCheckCorretLineEdit() { delete m_ui; }

QLineEdit* CCheckCorretLineEdit::lineEdit() const { return m_ui->m_LineEdit; }

CRightTipButton* CCheckCorretLineEdit::tipButton() const { return m_ui->m_TipBtn; }

void CCheckCorretLineEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        m_ui->retranslateUi(this);
    QWidget::changeEvent(event);
}

QString CCheckCorretLineEdit::text() const { return m_ui->m_LineEdit->text(); }

void CCheckCorretLineEdit::setText(const QString& text) { m_ui->m_LineEdit->setText(text); }

void CCheckCorretLineEdit::clear() { m_ui->m_LineEdit->clear(); }

void CCheckCorretLineEdit::setInvalid(bool invalid)
{
    m_valid = !invalid;
    if (invalid) {
        m_ui->m_LineEdit->setStyleSheet(QStringLiteral("QLineEdit{border: 1px solid;  border-color: rgb(255, 0, 0); color: "
                                                 "rgb(179, 179, 179); background-color: rgb(41, 44, 48);}"));
        m_ui->m_TipBtn->setStyleSheet(QString::fromLatin1(kTipInvalid));
    } else {
        m_ui->m_LineEdit->setStyleSheet(
            QStringLiteral("QLineEdit{color: rgb(179, 179, 179); background-color: rgb(41, 44, 48); border:none;}"));
        m_ui->m_TipBtn->setStyleSheet(QString::fromLatin1(kTipValid));
    }
}

// Changes only the flag behind isValid(); the look stays as setInvalid() last left it.
void CCheckCorretLineEdit::onCheckTextValid(QString strInput)
{
    m_valid = true;
    QString owner;
    const int port = strInput.toInt();
    if (CPortMgr::Instance().IsPortOccupied(static_cast<unsigned>(port), owner) || m_usedPorts.contains(port))
        m_valid = false;
}

} // namespace serverframework
