#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

namespace Ui {
class WaringDlg;
}

namespace serverframework {

// The service's frameless warning and confirmation dialog; result 1 means
// confirmed.
class CWaringDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CWaringDlg(QWidget* parent = nullptr);
    ~CWaringDlg() override;

    void setTitle(const QString& title);
    void setWaringText(const QString& text);
    void hideCancelButton(bool hide);

    QString title() const;
    QString waringText() const;

public slots:
    void onCancelBtnClicked();
    void onConfirmBtnClcked();

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Grows the dialog where the message needs more room than the form has.
    void fitWaringText();

    Ui::WaringDlg* m_ui = nullptr;
    QString m_waringText; // as given; the label may show it with break points
    QPoint m_dragOffset;
    bool m_dragging = false;
};

} // namespace serverframework
