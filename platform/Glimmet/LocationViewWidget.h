#pragma once

// A find-and-locate field bound to an item view: typing selects the first
// item (in view order, at any depth) whose text contains the typed text,
// opens its parents and scrolls to it; Return goes on to the next match.

#include <QtCore/QPointer>
#include <QtWidgets/QAbstractItemView>

class QModelIndex;

namespace Glimmet {

class CValidateLineEdit;

class CLocationViewWidget final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLocationViewWidget)

public:
    explicit CLocationViewWidget(QWidget* parent = nullptr);
    ~CLocationViewWidget() override;

    void SetView(QAbstractItemView* view);
    QAbstractItemView* GetView() const { return m_pView; }
    CValidateLineEdit* GetLineEdit() const { return m_pLineEdit; }
    // Empties the find field.
    void ClearFilterText();
    // Selects the next item after the current one that contains `text`,
    // wrapping at the end; false when none does.
    bool Locate(const QString& text, bool next = false);

signals:
    void SignalLocated(const QModelIndex& index);

private:
    CValidateLineEdit* m_pLineEdit = nullptr;
    QPointer<QAbstractItemView> m_pView;
};

} // namespace Glimmet
