#pragma once

// A maintenance tile of the home page: an icon and a name in one row; under
// the pointer it shows its hover icon on the skin's hover colour. A press of
// the left button reports the tile's number.

#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>

namespace Ui {
class CPanelBtn;
}

namespace clientframework {

class CPanelBtn final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelBtn)

public:
    explicit CPanelBtn(QWidget* parent = nullptr);
    ~CPanelBtn() override;

    void setItemPixmap(const QPixmap& pixmap);
    void setHoverPixmap(const QPixmap& pixmap);
    void setItemName(const QString& name);

    // The number the tile reports; its creator writes it.
    int m_iBtnNum = 0;

    // The look of the normal state; the hover look is hoverStyleSheet().
    static const char* const kNormalStyle;
    QString hoverStyleSheet() const { return m_strHoverStyle; }

signals:
    void SignalBtnClicked(int iNum);

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showPixmap(const QPixmap& pixmap);

    Ui::CPanelBtn* m_ui = nullptr;
    QPixmap m_pixmap;
    QPixmap m_hoverPixmap;
    QString m_strHoverStyle;
};

} // namespace clientframework
