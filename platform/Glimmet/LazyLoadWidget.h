#pragma once

// A page that builds its content the first time it is shown: lazyLoad runs
// once, before the first show event reaches the page's children.

#include <QtWidgets/QWidget>

namespace Glimmet {

class CLazyLoadWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLazyLoadWidget)

public:
    explicit CLazyLoadWidget(QWidget* parent = nullptr) : QWidget(parent) {}
    ~CLazyLoadWidget() override = default;

    bool isLoaded() const { return m_bLoaded; }

protected:
    // Builds the page's content; called once, on the first show.
    virtual void lazyLoad() = 0;
    void showEvent(QShowEvent* event) override;

private:
    bool m_bLoaded = false;
};

} // namespace Glimmet
