#pragma once

// The client's home page: on the left the module list with the application
// modules as tiles in titled pages, on the right a column of the four
// maintenance tiles, each opening the maintenance-and-management module at
// one of its pages.

#include <map>
#include <string>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Ui {
class CPanelWidgetClass;
}

namespace clientframework {

class CMainWindowManager;
class CPanelBtn;
class CPanelConciseItem;
class CPanelLeftWidget;

class CPanelWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPanelWidget)

public:
    static const char* const kMaintainModule;

    explicit CPanelWidget(QWidget* parent = nullptr);
    ~CPanelWidget() override;

    std::vector<std::string> getFrameIds() const { return m_frameIds; }

    CPanelLeftWidget* leftWidget() const { return m_pLeftWidget; }
    // The module tiles of every group page, and the maintenance tiles by
    // page.
    QList<CPanelConciseItem*> moduleTilesForTesting() const;
    QList<CPanelBtn*> maintainTilesForTesting() const { return m_maintainTiles; }
    // The title of the module tiles' group; null without modules.
    QLabel* moduleGroupTitleForTesting() const;
    // The manager the tiles call; the process-wide one unless a test gives
    // another.
    void setWindowManagerForTesting(CMainWindowManager* manager);

signals:
    void signalPermissionFrameIDs(std::vector<std::string> vsFrameIDs);

public slots:
    void onShowNumWidget(int iNum);
    void onJumpUiTo(std::string strMain, std::string strSub);
    void onPermission(std::vector<std::string> vsFrameIDs);
    void onUpdateDescriptionWidth(int iWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CMainWindowManager* manager() const;
    void openMaintainPage(int page, const std::string& subPage);

    Ui::CPanelWidgetClass* m_ui = nullptr;
    QHBoxLayout* m_pLeftLayout = nullptr;
    CPanelLeftWidget* m_pLeftWidget = nullptr;
    QVBoxLayout* m_pMangeLayout = nullptr;
    // Translated caption → page number.
    std::map<QString, int> m_tiles;
    std::vector<std::string> m_frameIds;
    QList<CPanelBtn*> m_maintainTiles;
    CMainWindowManager* m_pManager = nullptr;
};

} // namespace clientframework
