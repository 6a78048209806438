#pragma once

// The page bar of the control-panel frame's operation tiles: one checkable
// button per page in a strip that centres them between two spacers.

#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidget>

class QHBoxLayout;
class QSpacerItem;

namespace clientframework {

class CPageButton final : public QToolButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPageButton)

public:
    CPageButton(unsigned page, QWidget* parent);
    ~CPageButton() override = default;

    unsigned page() const { return m_uPage; }

public slots:
    void OnSignalClicked();

signals:
    void SignalPageButtonClicked(uint uPage);

private:
    unsigned m_uPage;
};

class CPageListButton final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CPageListButton)

public:
    explicit CPageListButton(QWidget* parent);
    ~CPageListButton() override;

    void addLeftSpacer();
    // Appends `button` to the strip and shows it.
    void addButton(QWidget* button);
    void addRightSpacer();
    // Hides every widget of the strip and takes every item out of it, the
    // spacers included; nothing is deleted.
    void clearButtons();

    QHBoxLayout* box() const { return m_pLayout; }

private:
    QHBoxLayout* m_pLayout;
    QSpacerItem* m_pLeftSpacer;
    QSpacerItem* m_pRightSpacer;
};

} // namespace clientframework
