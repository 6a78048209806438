#pragma once

#include <QDialog>
#include <QPoint>

class QLabel;
class QPushButton;

namespace serverframework {

class CClosePushBtn;

// The service's frameless warning and confirmation dialog; result 1 means
// confirmed.
class CWaringDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CWaringDlg(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setWaringText(const QString& text);
    void hideCancelButton(bool hide);

    QString title() const;
    QString waringText() const;

public slots:
    void onCancelBtnClicked();
    void onConfirmBtnClcked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_label = nullptr;
    CClosePushBtn* m_TitleCloseBtn = nullptr;
    QLabel* m_icon = nullptr;
    QLabel* m_WaringText = nullptr;
    QPushButton* m_ConfirmBtn = nullptr;
    QPushButton* m_CloseBtn = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace serverframework
