// The picture list and its page bar: labels split into pages by the list's
// size, the page shown kept in range as labels come and go, selections with
// and without Ctrl, the data items handed to a selection model, and the wait
// dialog's cancel.

#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include "platform/Glimmet/ChaseDialog.h"
#include "platform/Glimmet/PageInfo.h"
#include "platform/Glimmet/PicLabelList.h"

using namespace Glimmet;

namespace {

// Room for two labels of 100 x 80 in a row and one row: two per page.
void twoPerPage(CPicLabelList& list)
{
    list.resize(12 + 100 + 8 + 100 + 20, 12 + 80 + 20);
}

} // namespace

TEST(PicLabelListTest, PagesFollowTheLabelsAndStayInRange)
{
    CPicLabelList list(100, 80);
    twoPerPage(list);
    list.show();
    ASSERT_EQ(list.GetPageSize(), 2);
    QSignalSpy pages(&list, &CPicLabelList::SignalSetPageInfo);
    const QList<uint> ids = list.AddPics({ "a", "b", "c", "d", "e" });
    ASSERT_EQ(ids.size(), 5);
    EXPECT_EQ(list.GetPageCount(), 3);
    ASSERT_FALSE(pages.isEmpty());
    EXPECT_EQ(pages.last().at(0).toUInt(), 3u);
    EXPECT_EQ(pages.last().at(1).toUInt(), 1u);
    EXPECT_EQ(list.GetShownPics(), (QList<uint> { ids[0], ids[1] }));

    list.OnShowPage(9);
    EXPECT_EQ(list.GetCurrentPage(), 3u);
    EXPECT_EQ(list.GetShownPics(), QList<uint> { ids[4] });
    list.OnShowPage(0);
    EXPECT_EQ(list.GetCurrentPage(), 1u);

    // On the last page, its one label goes: the page before is shown.
    list.OnShowPage(3);
    list.DelPics({ ids[4] });
    EXPECT_EQ(list.GetPageCount(), 2);
    EXPECT_EQ(list.GetCurrentPage(), 2u);
    EXPECT_EQ(list.GetShownPics(), (QList<uint> { ids[2], ids[3] }));
    list.DelPics(list.GetPicIds());
    EXPECT_EQ(list.GetPageCount(), 0);
    EXPECT_EQ(list.GetFirstPicLsh(), CPicLabelList::kNoPic);
}

TEST(PicLabelListTest, ClicksSelectAndTheSelectionCarriesTheItems)
{
    CPicLabelList list(100, 80);
    CPicDataModel model;
    list.SetModel(&model);
    const QList<uint> ids = list.AddPics({ "a", "b", "c" });
    for (int i = 0; i < ids.size(); ++i) {
        CDataItem item;
        item.InsertPairData(257, QString("path%1").arg(i));
        model.AddItem(ids[i], item);
    }
    list.SetLabelTips({ "tip a", "tip b", "tip c" });
    EXPECT_EQ(list.GetLabelTip(ids[1]), "tip b");

    list.ClickPic(ids[0], false);
    list.ClickPic(ids[2], true);
    CPicDataModel selection;
    EXPECT_EQ(list.GetSelectedPics(&selection), (QList<uint> { ids[0], ids[2] }));
    ASSERT_EQ(selection.GetItemNum(), 2);
    EXPECT_EQ(selection.GetItem(ids[2]).GetPairData(257).toString(), "path2");
    list.ClickPic(ids[2], true);
    EXPECT_EQ(list.GetSelectedPics(), QList<uint> { ids[0] }) << "Ctrl toggles";
    list.ClickPic(ids[1], false);
    EXPECT_EQ(list.GetSelectedPics(), QList<uint> { ids[1] }) << "a plain click selects one";

    EXPECT_EQ(list.GetNextPicLsh(ids[1]), ids[2]);
    EXPECT_EQ(list.GetNextPicLsh(ids[2]), CPicLabelList::kNoPic);
    QSignalSpy opened(&list, &CPicLabelList::SignalLabelDbClicked);
    list.DoubleClickPic(ids[1]);
    list.DoubleClickPic(12345);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).toUInt(), ids[1]);

    list.DelPics({ ids[1] });
    EXPECT_FALSE(model.HasItem(ids[1])) << "a label's item goes with it";
}

TEST(PageInfoTest, TheBarShowsPagesInRangeAndHidesWithoutAny)
{
    CPageInfo bar;
    QSignalSpy shown(&bar, &CPageInfo::SignalShowPage);
    bar.ShowSelectedPage(1);
    EXPECT_EQ(shown.count(), 0) << "no pages yet";
    bar.SetPageInfo(3);
    bar.ShowSelectedPage(5);
    EXPECT_EQ(bar.GetCurrentPage(), 3u);
    ASSERT_EQ(shown.count(), 1);
    EXPECT_EQ(shown.at(0).at(0).toUInt(), 3u);
    EXPECT_EQ(bar.GetPageText(), "3 / 3");
    bar.HideAllPage();
    EXPECT_EQ(bar.GetTotalPage(), 0u);
}

TEST(ChaseDialogTest, OnlyAClosableWaitIsCancelled)
{
    for (bool closable : { true, false }) {
        CChaseDialog wait(nullptr, QString(), "Processing", closable);
        QSignalSpy cancelled(&wait, &CChaseDialog::SignalCancel);
        wait.reject();
        EXPECT_EQ(cancelled.count(), closable ? 1 : 0);
    }
}
