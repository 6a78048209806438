#pragma once

#include <QDialog>
#include <QMap>

namespace Ui {
class EditPortDlg;
}

namespace serverframework {

class CCheckCorretLineEdit;
class CTipWidget;

// The dialog in which the user chooses the service's Http port. Accepted
// (result 1) means the new port is saved in Setup.xml.
class CEditPortDlg final : public QDialog {
    Q_OBJECT

public:
    explicit CEditPortDlg(QWidget* parent = nullptr);
    ~CEditPortDlg() override;

    void setUsedPorts(const QMap<int, bool>& ports);
    void setPortText(const QString& text);
    void getPort(int& port) const;

    CCheckCorretLineEdit* portInput() const;
    CTipWidget* tipWidget() const { return m_tipWidget; }

public slots:
    void onCloseDialog();
    void onModifyPort();
    void onUpdateHttpLine(QString strPort);
    void onShowHttpTipWidget(bool bShow);

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui::EditPortDlg* m_ui = nullptr;
    QMap<int, bool> m_usedPorts;
    CTipWidget* m_tipWidget = nullptr;
};

} // namespace serverframework
