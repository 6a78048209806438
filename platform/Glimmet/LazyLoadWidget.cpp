#include "platform/Glimmet/LazyLoadWidget.h"

namespace Glimmet {

void CLazyLoadWidget::setVisible(bool visible)
{
    if (visible && !m_bLoaded) {
        // Set first: a show caused by lazyLoad itself does not load again.
        m_bLoaded = true;
        lazyLoad();
    }
    QWidget::setVisible(visible);
}

} // namespace Glimmet
