#pragma once

// A side menu: a list of entries (some with children) on the left and the
// page of the chosen entry on the right.

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtWidgets/QWidget>

class QListWidget;
class QListWidgetItem;
class QStackedWidget;

namespace Glimmet {

enum SideMenuStyle { SideMenuStyleNormal = 0, SideMenuStyleTree = 1 };

struct StruSideMenuAction {
    QString text;
    QIcon selectedIcon;
    QIcon normalIcon;
    // 1 an entry with children, 2 a child, 0 a plain entry.
    int kind = 0;
};

class CBaseCentralWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CBaseCentralWidget)

public:
    explicit CBaseCentralWidget(int style = SideMenuStyleNormal, QWidget* parent = nullptr);
    // A side menu of the normal style (the form a designer file makes).
    explicit CBaseCentralWidget(QWidget* parent)
        : CBaseCentralWidget(SideMenuStyleNormal, parent)
    {
    }
    ~CBaseCentralWidget() override = default;

    void setSkinType(const QString& skin) { m_strSkin = skin; }
    QString skinType() const { return m_strSkin; }

    // Adds an entry with children, each with its page.
    void add(const StruSideMenuAction& action, const QList<QPair<StruSideMenuAction, QWidget*>>& children);
    // Adds a plain entry with its page.
    void add(const StruSideMenuAction& action, QWidget* widget);
    // Inserts a plain entry before the entry at `position`; a position at
    // or beyond the end appends it.
    void insert(int position, const StruSideMenuAction& action, QWidget* widget);
    // Replaces the page of a child or of a plain entry; the old page is
    // deleted. False for an index that does not exist.
    bool setWidget(int index, int child, QWidget* widget);
    bool setWidget(int index, QWidget* widget);
    // Selects a child or an entry as a click does: its page shows and
    // signalActionClicked carries its text. An entry with children shows its
    // first child's page.
    void setTriggered(int index, int child);
    void setTriggered(int index);
    void setSideMenuVisible(bool visible);

    int entryCount() const { return m_entries.size(); }
    // The page shown now; null when nothing was chosen.
    QWidget* currentWidget() const;
    QWidget* widgetAt(int index, int child = -1) const;
    QListWidget* menuForTesting() const { return m_pList; }

signals:
    void signalActionClicked(const QString& text);

private slots:
    void onRowClicked(QListWidgetItem* item);

private:
    struct Row {
        StruSideMenuAction action;
        QListWidgetItem* item = nullptr;
        QWidget* widget = nullptr;
    };
    struct Entry {
        Row row;
        QList<Row> children;
    };
    Row* rowOf(int index, int child);
    void trigger(Row* row);
    QListWidgetItem* addRow(const StruSideMenuAction& action, int index, int child);

    QListWidget* m_pList = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QList<Entry> m_entries;
    QString m_strSkin;
    int m_iStyle = SideMenuStyleNormal;
};

} // namespace Glimmet
