#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

namespace Ui {
class CLoadLogFileClass;
} // namespace Ui

namespace Glimmet {
class CTreeViewItem;
class CMultiPageTableView;
} // namespace Glimmet

namespace clientframework {

class CClientLogModel;
class CClientLogFilterProxyModel;
class CLogFilterWidget;
class CLogBackupReader;

// Opens a log backup (the XML or CSV file the log search page writes) and
// shows it in a paged table with a text search and value filters from the
// column headers, without the service. A failed load leaves the table as
// it was.
class CLoadLogFile final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLoadLogFile)

public:
    explicit CLoadLogFile(QWidget* parent = nullptr);
    ~CLoadLogFile() override;

    // Loads the file and, when it loaded, shows its rows and writes the
    // operation log; what the open button does after its file chooser.
    bool openPath(const QString& path);

    // The value list of a column (1 to 8) after the last load.
    QStringList valueList(int column) const;
    CClientLogModel* model() const { return m_pModel; }
    CClientLogFilterProxyModel* proxy() const { return m_pProxy; }
    Glimmet::CMultiPageTableView* table() const;
    CLogFilterWidget* filterWidget(int column) const;
    QString filePath() const { return m_path; }

public slots:
    void onOpenFileBtnClicked();
    void onHeadPixmapClicked(int iIndex);
    void onConditionalSearch(int iIndex);
    void onSearchLineEditChanged(QString strFilter);

private:
    bool loadFile(const QString& path);
    bool isLogXml(const QString& path) const;
    bool loadXml(const QString& path);
    bool loadCsv(const QString& path);
    void take(CLogBackupReader& reader);
    void showError(const QString& text);

    std::unique_ptr<Ui::CLoadLogFileClass> m_ui;
    QString m_path;
    CClientLogModel* m_pModel = nullptr;
    CClientLogFilterProxyModel* m_pProxy = nullptr;
    QList<Glimmet::CTreeViewItem*> m_rows;
    std::map<int, QStringList> m_valueLists;
    std::map<int, CLogFilterWidget*> m_filterWidgets;
};

} // namespace clientframework
