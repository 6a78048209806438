// The device list's table keeps at most one row open.

#include <gtest/gtest.h>

#include <QtGui/QStandardItemModel>
#include <QtTest/QTest>

#include "src/Calvia/FW/devices/TableViewWithStatus.h"

namespace {

// Rows A, B and C, each with one child so that it can open.
class TableViewWithStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"}) {
            auto* row = new QStandardItem(QString::fromLatin1(name));
            row->appendRow(new QStandardItem(QStringLiteral("child")));
            model.appendRow(row);
        }
        view.setModel(&model);
    }

    QModelIndex row(int r) const { return model.index(r, 0); }

    QStandardItemModel model;
    CTableViewWithStatus view;
};

TEST_F(TableViewWithStatusTest, OpeningARowClosesTheOneOpenBefore)
{
    const struct {
        int open;
        bool a, b, c;
    } steps[] = {
        {0, true, false, false},
        {1, false, true, false},
        {0, true, false, false},
        {2, false, false, true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.open);
        view.expand(row(step.open));
        EXPECT_EQ(view.isExpanded(row(0)), step.a);
        EXPECT_EQ(view.isExpanded(row(1)), step.b);
        EXPECT_EQ(view.isExpanded(row(2)), step.c);
    }
}

TEST_F(TableViewWithStatusTest, TheRememberedRowItselfIsNotClosed)
{
    view.expand(row(1));
    view.OnExpanded(row(1)); // told again about the row already open
    EXPECT_TRUE(view.isExpanded(row(1)));

    // After a removal above it, the open row is still found where it went.
    model.removeRow(0);
    view.expand(row(1)); // C, now second
    EXPECT_FALSE(view.isExpanded(row(0)));
    EXPECT_TRUE(view.isExpanded(row(1)));
}

} // namespace
