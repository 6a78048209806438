#pragma once

// The local configuration page of the maintenance module: a list of six
// option pages on the left, the pages on the right. It loads a page the
// first time it shows, sends every Save and Default button to the page on
// display, asks about unsaved changes when the user leaves a page, shows
// the results, writes the operation log after a save, enables the pages by
// the system-options permission and tells the first-use guides where their
// highlights go.

#include <memory>
#include <string>

#include <QtCore/QMap>
#include <QtWidgets/QWidget>

#include "src/Calvia/FW/logical/SwitchUserMgr.h"

namespace Ui {
class CSysOptWidget;
} // namespace Ui

namespace clientframework {

class CBaseSysOpt;

class CSystemOptionWidget final : public QWidget, public CSwitchUserMgrObserver {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CSystemOptionWidget)

public:
    enum Row : int { kGeneral = 0, kImage = 1, kFiles = 2, kPictureStorage = 3, kAlarm = 4, kRs485 = 5 };
    static const char* const kIconFolder;

    explicit CSystemOptionWidget(QWidget* parent = nullptr);
    ~CSystemOptionWidget() override;

    // "commonUse" shows General, "picStore" the picture storage; any other
    // name changes nothing.
    void jumpToPage(const std::string& name);
    // Settles unsaved changes of the page on display: asks with `ask`,
    // drops them without a question otherwise.
    void confirmSaveChanges(bool ask);

    void onNotify(const Param& param) override;

    Ui::CSysOptWidget* ui() const { return m_pUi.get(); }
    CBaseSysOpt* page(int row) const { return m_mapPages.value(row); }
    int currentRow() const { return m_iCurrentRow; }

signals:
    void SignalDisplayScaleChanged();
    void signalUpdateFramePermession();

public slots:
    void OnClickSytemOption(int iIndex);
    void OnDefault();
    void OnSave();

private slots:
    void onUpdateFramePermession();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void savePage(CBaseSysOpt* page);
    void setPagesEnabled(bool enabled);
    QString rowText(int row) const;

    std::unique_ptr<Ui::CSysOptWidget> m_pUi;
    int m_iCurrentRow = -1;
    QMap<int, CBaseSysOpt*> m_mapPages;
};

} // namespace clientframework
