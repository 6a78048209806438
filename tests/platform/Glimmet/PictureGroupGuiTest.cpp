// The titled thumbnail groups: pictures pulled by key from the owner's
// supply on every fill, ticks kept over a refill by key, the shown group
// (0 every group, an id that group, -1 none), folding, the title buttons'
// enabled state for present and later groups, the selection moved on, and
// the double click reported with its list.

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>

#include <gtest/gtest.h>

#include "platform/Glimmet/PicLabel.h"
#include "platform/Glimmet/PicLabelList.h"
#include "platform/Glimmet/PictureGroup.h"

using namespace Glimmet;

namespace {

// A picture that is not null, to be told apart from the null one supplied for other keys.
QPixmap filled(QColor colour)
{
    QPixmap picture(40, 30);
    picture.fill(colour);
    return picture;
}

// Builds a shown view with tick boxes, a Refresh button in the titles and a picture supply that
// records what it is asked for. The groups are added by the tests.
struct Groups : ::testing::Test {
    Groups()
    {
        view.Init(28, 120, 90, 0);
        // The supply returns one picture per key, in key order. Keys ending in 'r' get a red one
        // and the others a null one, so "a2" stands for a picture that is not there.
        view.setPictureMemoryMode([this](const QStringList& keys) {
            // Adds the whole key list as one entry, so the length of asked is the number of
            // requests and not of keys.
            asked << keys;
            QList<QPixmap> pictures;
            for (const QString& key : keys)
                pictures << (key.endsWith('r') ? filled(Qt::red) : QPixmap());
            return pictures;
        });
        view.setCheckBoxVisible(true);
        tagTitleBtnInfo refresh;
        // The tests find this button again by its role, as titleButton(id, 0).
        refresh.iRole = 0;
        refresh.strText = "Refresh";
        view.AddButtoninTitle({ refresh });
        view.resize(600, 400);
        view.show();
    }
    // Looks the labels up afresh on each call and gives an empty list for an unknown group. Call
    // it again after a refill instead of keeping the old pointers.
    QList<CPicBaseLabel*> labels(uint id)
    {
        CPicLabelList* list = nullptr;
        return view.GetPicList(id, list) ? list->GetPicLabels() : QList<CPicBaseLabel*>();
    }

    CPictureGroup view;
    QList<QStringList> asked;
};

TEST_F(Groups, PicturesComeByKeyAndTicksSurviveARefill)
{
    const uint a = view.AddPicGroup("A", { "a1r", "a2", "a3r" });
    const uint b = view.AddPicGroup("B", { "b1r" });
    EXPECT_NE(a, b);
    // Adding a group asks for its pictures at once, in one request with all its keys.
    EXPECT_EQ(asked, (QList<QStringList> { { "a1r", "a2", "a3r" }, { "b1r" } }));
    QList<CPicBaseLabel*> shown = labels(a);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[1]->GetPicKey(), "a2");
    EXPECT_FALSE(dynamic_cast<CPicLabel*>(shown[0])->GetPixmap().isNull());
    EXPECT_TRUE(dynamic_cast<CPicLabel*>(shown[1])->GetPixmap().isNull());
    // The box shows the label's place in its group, counted from 1. GetCheckedPics reports the
    // same places, so ticks on the second and third labels come back as 2 and 3.
    EXPECT_EQ(shown[2]->checkBox()->text(), "3");

    shown[1]->checkBox()->click();
    shown[2]->checkBox()->click();
    EXPECT_EQ(view.GetCheckedPics(), (QMap<uint, QList<uint>> { { a, { 2u, 3u } } }));
    // A refill without "a2": the tick on "a3r" follows its key to place 2.
    asked.clear();
    ASSERT_TRUE(view.ModifyPicGroup(a, "A2", { "a1r", "a3r" }));
    EXPECT_EQ(asked, (QList<QStringList> { { "a1r", "a3r" } }));
    EXPECT_EQ(view.GetGroupName(a), "A2");
    EXPECT_EQ(view.GetCheckedPics(), (QMap<uint, QList<uint>> { { a, { 2u } } }));
    shown = labels(a);
    shown[1]->SetWaitingCount(3);
    EXPECT_EQ(shown[1]->GetWaitingCount(), 3);
    // An id that no group has is refused, as is the second removal of the same group below.
    EXPECT_FALSE(view.ModifyPicGroup(99, "X", {}));
    EXPECT_TRUE(view.DelPicGroup(b));
    EXPECT_FALSE(view.DelPicGroup(b));
    EXPECT_EQ(view.GetGroupIds(), QList<uint> { a });
}

TEST_F(Groups, ShownGroupsFoldingButtonsSelectionAndDoubleClick)
{
    const uint a = view.AddPicGroup("A", { "a1", "a2" });
    const uint b = view.AddPicGroup("B", { "b1" });
    struct Case {
        int show;
        bool a, b;
    };
    // The cases run in this order on one view: -1 hides both groups, and 0 then has to bring both
    // back.
    for (const Case& c : { Case { static_cast<int>(b), false, true }, Case { -1, false, false }, Case { 0, true, true } }) {
        view.ShowCurGroup(c.show);
        EXPECT_EQ(view.IsGroupShown(a), c.a) << c.show;
        EXPECT_EQ(view.IsGroupShown(b), c.b) << c.show;
    }
    view.FoldAllPicList();
    EXPECT_TRUE(view.IsGroupFolded(a) && view.IsGroupFolded(b));
    view.ExpandAllPicList();
    EXPECT_FALSE(view.IsGroupFolded(a) || view.IsGroupFolded(b));

    // The import button off for every group, also one added later; the
    // Refresh button stays on.
    view.UpdateTitleBtn(CPictureGroup::kImportRole, false, 0);
    // Added after the button was switched off with id 0, so the group has to take over that state
    // when it is made.
    const uint c = view.AddPicGroup("C", { "c1" });
    for (uint id : { a, b, c }) {
        EXPECT_FALSE(view.titleButton(id, CPictureGroup::kImportRole)->isEnabled()) << id;
        EXPECT_TRUE(view.titleButton(id, 0)->isEnabled()) << id;
    }
    // With a group's own id the change stays in that group: the button in "C" is still off.
    view.UpdateTitleBtn(CPictureGroup::kImportRole, true, b);
    EXPECT_TRUE(view.titleButton(b, CPictureGroup::kImportRole)->isEnabled());
    EXPECT_FALSE(view.titleButton(c, CPictureGroup::kImportRole)->isEnabled());
    QSignalSpy titles(&view, &CPictureGroup::SignalTitleBtnClicked);
    view.titleButton(b, 0)->click();
    ASSERT_EQ(titles.size(), 1);
    // The signal carries the button's role, then the id of its group.
    EXPECT_EQ(titles.at(0).at(0).toInt(), 0);
    EXPECT_EQ(titles.at(0).at(1).toUInt(), b);

    // A click selects in one group only; OnMoveToNext steps on in it.
    CPicLabelList* listA = nullptr;
    CPicLabelList* listB = nullptr;
    ASSERT_TRUE(view.GetPicList(a, listA) && view.GetPicList(b, listB));
    // "B" is clicked first so that the click in "A" has a selection in another list to clear.
    QTest::mouseClick(labels(b)[0], Qt::LeftButton, {}, QPoint(60, 60));
    QTest::mouseClick(labels(a)[0], Qt::LeftButton, {}, QPoint(60, 60));
    EXPECT_TRUE(listB->GetSelectedPics().isEmpty());
    view.OnMoveToNext();
    // The selection goes from the first label of "A" to the second, which is also the last; the
    // next call therefore finds nowhere to go.
    EXPECT_EQ(listA->GetSelectedPics(), QList<uint> { labels(a)[1]->GetId() });
    view.OnMoveToNext();
    EXPECT_EQ(listA->GetSelectedPics(), QList<uint> { labels(a)[1]->GetId() }) << "the last one stays";

    QSignalSpy doubles(&view, &CPictureGroup::signalPicDbClicked);
    QTest::mouseDClick(labels(a)[1], Qt::LeftButton, {}, QPoint(60, 60));
    ASSERT_EQ(doubles.size(), 1);
    EXPECT_EQ(doubles.at(0).at(0).value<CPicLabelList*>(), listA);
    // The second argument is the label's id, which getPicLabel turns back into the label together
    // with the list.
    EXPECT_EQ(view.getPicLabel(listA, doubles.at(0).at(1).toUInt()), labels(a)[1]);
}

} // namespace
