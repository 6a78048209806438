#pragma once

// A page that builds its content the first time it is shown: lazyLoad runs
// once, just before the page first becomes visible, so the content it
// builds is shown with the page.

#include <QtWidgets/QWidget>

namespace Glimmet {

class CLazyLoadWidget : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CLazyLoadWidget)

public:
    explicit CLazyLoadWidget(QWidget* parent = nullptr)
        : QWidget(parent)
    {
    }
    ~CLazyLoadWidget() override = default;

    bool isLoaded() const { return m_bLoaded; }
    void setVisible(bool visible) override;

protected:
    // Builds the page's content; called once, on the first show.
    virtual void lazyLoad() = 0;

private:
    bool m_bLoaded = false;
};

} // namespace Glimmet
