#pragma once

// The base of the toolkit's item views: a blank page (a picture and two
// lines of text, set by setBlankPageData) covers the view while its model
// has no rows, and a click on a header section's picture (header data of
// role HeaderPixmapRole) is told as SignalHeaderPixmapClicked. The page's
// look comes from the skin (#GlimmetBlankPage and its labels).

#include <QtCore/QPointer>
#include <QtWidgets/QTreeView>

class QLabel;

namespace Glimmet {

class CAbstractItemView : public QTreeView {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CAbstractItemView)

public:
    explicit CAbstractItemView(QWidget* parent = nullptr);
    ~CAbstractItemView() override = default;

    // An empty picture, text or second text leaves its place out; all three
    // empty: no page at all.
    void setBlankPageData(const QString& picture, const QString& text, const QString& secondText);
    // Whether the blank page is on show (with the view).
    bool IsBlankPageShown() const;

    void setModel(QAbstractItemModel* model) override;

signals:
    void SignalHeaderPixmapClicked(int section);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateBlankPage();
    void connectModel(QAbstractItemModel* model);

    QWidget* m_pBlankPage = nullptr;
    QLabel* m_pBlankPicture = nullptr;
    QLabel* m_pBlankText = nullptr;
    QLabel* m_pBlankSecondText = nullptr;
    QPointer<QAbstractItemModel> m_pWatchedModel;
    bool m_bHasBlankPage = false;
};

} // namespace Glimmet
