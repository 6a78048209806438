// A toolkit view whose model is its own child: the model dies while the
// view is torn down, and its last signals must not reach the view's parts
// that are already gone.

#include <gtest/gtest.h>

#include <QtGui/QStandardItemModel>

#include "platform/Glimmet/TableView.h"
#include "platform/Glimmet/TreeView.h"

namespace {

template <typename View>
void destroyWithChildModel(bool withRows)
{
    auto* view = new View();
    auto* model = new QStandardItemModel(view);
    if (withRows)
        model->appendRow(new QStandardItem(QStringLiteral("row")));
    view->setModel(model);
    view->setBlankPageData(QString(), QStringLiteral("Empty"), QString());
    view->show();
    delete view; // the model goes with its parent
}

TEST(ItemViewTeardownTest, AViewDiesWithTheModelItOwns)
{
    destroyWithChildModel<Glimmet::CTableView>(false);
    destroyWithChildModel<Glimmet::CTableView>(true);
    destroyWithChildModel<Glimmet::CTreeView>(false);
    SUCCEED();
}

} // namespace
