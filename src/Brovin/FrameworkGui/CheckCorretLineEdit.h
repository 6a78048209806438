#pragma once

#include <QIntValidator>
#include <QMap>
#include <QPushButton>
#include <QWidget>

class QLineEdit;

namespace Ui {
class CheckCorretLineEdit;
}

namespace serverframework {

// Port validator: only the empty text or a decimal number in [bottom, top]
// without sign, blank or leading zero can be typed.
class CIntValidator final : public QIntValidator {
    Q_OBJECT

public:
    CIntValidator(int bottom, int top, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    int m_bottom;
    int m_top;
};

// Tip button at the right of the port input; reports the mouse entering and
// leaving it.
class CRightTipButton final : public QPushButton {
    Q_OBJECT

public:
    explicit CRightTipButton(QWidget* parent = nullptr) : QPushButton(parent) {}

signals:
    void signalShowTip(bool bShow);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// The port input: a line edit and a tip button, with a valid and an invalid
// look.
class CCheckCorretLineEdit final : public QWidget {
    Q_OBJECT

public:
    explicit CCheckCorretLineEdit(QWidget* parent = nullptr);
    ~CCheckCorretLineEdit() override;

    QString text() const;
    void setText(const QString& text);
    void clear();
    bool isValid() const { return m_valid; }
    void setInvalid(bool invalid);
    QLineEdit* lineEdit() const;
    CRightTipButton* tipButton() const;

signals:
    void signalShowTip(bool bShow);
    void signalText(QString strText);

public slots:
    void onCheckTextValid(QString strInput);
    void onShowTip() {}
    void onHideTip() {}

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::CheckCorretLineEdit* m_ui = nullptr;
    bool m_valid = true;
    QMap<int, bool> m_usedPorts;
};

} // namespace serverframework
