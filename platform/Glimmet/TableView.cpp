#include "platform/Glimmet/TableView.h"

namespace Glimmet {

CTableView::CTableView(QWidget* parent) : CTreeView(parent)
{
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
}

} // namespace Glimmet
