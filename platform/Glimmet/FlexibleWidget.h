#pragma once

// A two-part splitter: the flexible part on the left keeps its width (the
// user may drag it), the fixed part on the right takes the rest of the room
// when the splitter grows or shrinks.

#include <QtWidgets/QSplitter>

namespace Glimmet {

class CFlexibleWidget final : public QSplitter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CFlexibleWidget)

public:
    explicit CFlexibleWidget(QWidget* parent = nullptr);
    ~CFlexibleWidget() override = default;

    // The left part; replaces (and hides) a previous one. Taken over.
    void setFlexibleWidget(QWidget* widget);
    // The right part; replaces (and hides) a previous one. Taken over.
    void setUnFlexibleWidget(QWidget* widget);
    // The width of the flexible part (pixels, at least 0).
    void setFlexiblePartWidth(int width);
    int flexiblePartWidth() const { return m_width; }

    QWidget* flexibleWidget() const { return m_pFlexible; }
    QWidget* unFlexibleWidget() const { return m_pFixed; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void place(QWidget*& slot, QWidget* widget, int index);
    void applyWidth();

    QWidget* m_pFlexible = nullptr;
    QWidget* m_pFixed = nullptr;
    int m_width = 260;
};

} // namespace Glimmet
