#pragma once

// The page bar under a paged list: first, previous, "current / total", next
// and last. Choosing a page emits SignalShowPage with its number (from 1).

#include <QtWidgets/QWidget>

class QLabel;
class QToolButton;

namespace Glimmet {

class CPageInfo : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPageInfo)

public:
    explicit CPageInfo(QWidget* parent = nullptr);
    ~CPageInfo() override = default;

    // The number of pages; the bar shows itself when there is one or more.
    void SetPageInfo(unsigned int totalPages);
    // Marks the page shown and emits SignalShowPage with it.
    void ShowSelectedPage(unsigned int page);
    // No pages: the bar's controls are hidden.
    void HideAllPage();

    unsigned int GetTotalPage() const { return m_total; }
    unsigned int GetCurrentPage() const { return m_current; }
    QString GetPageText() const;

signals:
    void SignalShowPage(unsigned int page);

private:
    void refresh();

    unsigned int m_total = 0;
    unsigned int m_current = 0;
    QToolButton* m_pFirst = nullptr;
    QToolButton* m_pPrevious = nullptr;
    QLabel* m_pText = nullptr;
    QToolButton* m_pNext = nullptr;
    QToolButton* m_pLast = nullptr;
};

} // namespace Glimmet
