#include "platform/Glimmet/LazyLoadWidget.h"

namespace Glimmet {

void CLazyLoadWidget::showEvent(QShowEvent* event)
{
    if (!m_bLoaded) {
        // Set first: a show caused by lazyLoad itself does not load again.
        m_bLoaded = true;
        lazyLoad();
    }
    QWidget::showEvent(event);
}

} // namespace Glimmet
