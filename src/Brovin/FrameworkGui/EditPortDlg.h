#pragma once

#include <QDialog>
#include <QMap>

class QLabel;
class QPushButton;

namespace serverframework {

class CCheckCorretLineEdit;
class CClosePushBtn;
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

    CCheckCorretLineEdit* portInput() const { return m_HttpPortLineEdit; }
    CTipWidget* tipWidget() const { return m_tipWidget; }

public slots:
    void onCloseDialog();
    void onModifyPort();
    void onUpdateHttpLine(QString strPort);
    void onShowHttpTipWidget(bool bShow);

private:
    QMap<int, bool> m_usedPorts;
    CTipWidget* m_tipWidget = nullptr;
    QLabel* m_titleLabel = nullptr;
    CClosePushBtn* m_TitleCloseBtn = nullptr;
    QLabel* m_HttpPortLabel = nullptr;
    CCheckCorretLineEdit* m_HttpPortLineEdit = nullptr;
    QPushButton* m_ConfirmBtn = nullptr;
    QPushButton* m_CloseBtn = nullptr;
};

} // namespace serverframework
