#pragma once

// The client's home page (least form): one tile per module of the component
// table under the title of their group, opening it, and a column of the four
// maintenance tiles, each opening the maintenance-and-management module at
// one of its pages.

#include <map>
#include <string>
#include <vector>

#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QLabel;
class QToolButton;

namespace Ui {
class CPanelWidgetClass;
}

namespace clientframework {

class CMainWindowManager;

class CPanelWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelWidget)

public:
    static const char* const kMaintainModule;

    explicit CPanelWidget(QWidget* parent = nullptr);
    ~CPanelWidget() override;

    std::vector<std::string> getFrameIds() const { return m_frameIds; }

    // The module tiles by component key, and the maintenance tiles by page.
    QList<QToolButton*> moduleTilesForTesting() const { return m_moduleTiles; }
    QList<QToolButton*> maintainTilesForTesting() const { return m_maintainTiles; }
    // The title of the module tiles' group; null without modules.
    QLabel* moduleGroupTitleForTesting() const { return m_pModuleGroupTitle; }
    // The manager the tiles call; the process-wide one unless a test gives
    // another.
    void setWindowManagerForTesting(CMainWindowManager* manager) { m_pManager = manager; }

signals:
    void signalPermissionFrameIDs(std::vector<std::string> vsFrameIDs);

public slots:
    void onShowNumWidget(int iNum);
    void onJumpUiTo(std::string strMain, std::string strSub);
    void onPermission(std::vector<std::string> vsFrameIDs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainWindowManager* manager() const;
    void openMaintainPage(int page, const std::string& subPage);

    Ui::CPanelWidgetClass* m_ui = nullptr;
    QLabel* m_pModuleGroupTitle = nullptr;
    QList<QToolButton*> m_moduleTiles;
    QList<QToolButton*> m_maintainTiles;
    // Translated caption → page number.
    std::map<QString, int> m_tiles;
    std::vector<std::string> m_frameIds;
    CMainWindowManager* m_pManager = nullptr;
};

} // namespace clientframework
