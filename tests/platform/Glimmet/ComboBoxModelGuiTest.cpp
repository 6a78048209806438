// The combo box list over other models' top-level rows ("All" first) and
// the combo box that narrows its entries by typing.

#include <gtest/gtest.h>

#include <QtCore/QStringListModel>
#include <QtGui/QStandardItemModel>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCompleter>
#include <QtWidgets/QLineEdit>

#include "platform/Glimmet/ComboBoxModel.h"
#include "platform/Glimmet/FilterComboBox.h"

namespace {

using Glimmet::CComboBoxModel;

// Top-level rows named by `names`, each checkable with one child row.
void fill(QStandardItemModel& model, const QStringList& names)
{
    for (const QString& name : names) {
        auto* item = new QStandardItem(name);
        item->setCheckable(true);
        item->setCheckState(Qt::Checked);
        // The child row is there to prove that the combo list ignores everything below the top
        // level.
        item->appendRow(new QStandardItem(name + QStringLiteral(" ch1")));
        model.appendRow(item);
    }
}

QStringList texts(const QAbstractItemModel& model)
{
    // Reading through index() and data() gives the rows as a view would see them.
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data().toString();
    return out;
}

TEST(ComboBoxModelTest, AllComesFirstThenTheTopLevelRowsOfEachModel)
{
    QStandardItemModel devices;
    fill(devices, { QStringLiteral("Gate"), QStringLiteral("Hall") });
    QStringListModel more({ QStringLiteral("Bus") });
    CComboBoxModel combo;
    combo.AddComboBoxModel(&devices);
    combo.AddComboBoxModel(&more);
    // Neither the repeated model nor the null pointer may add rows, so the list stays at "All"
    // plus three.
    combo.AddComboBoxModel(&devices); // once only
    combo.AddComboBoxModel(nullptr);
    EXPECT_EQ(texts(combo), (QStringList { "All", "Gate", "Hall", "Bus" }));
    EXPECT_EQ(combo.rowCount(combo.index(1, 0)), 0) << "a flat list";
    // The "All" row belongs to no source model and therefore has no source index.
    EXPECT_FALSE(combo.sourceIndex(0).isValid());
    // Row 2 less the "All" row is row 1 of devices. Row 3 lies past both rows of devices and
    // becomes row 0 of the next model, and row 4 is past the end.
    EXPECT_EQ(combo.sourceIndex(2), devices.index(1, 0));
    EXPECT_EQ(combo.sourceIndex(3), more.index(0, 0));
    EXPECT_FALSE(combo.sourceIndex(4).isValid());

    // The check boxes: shown as the source has them, or hidden.
    EXPECT_EQ(combo.index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_TRUE(combo.flags(combo.index(1, 0)) & Qt::ItemIsUserCheckable);
    QSignalSpy changed(&combo, &QAbstractItemModel::dataChanged);
    // Hiding the boxes changes no row, so the views are told by a single dataChanged for the list.
    combo.setCheckBoxHidden(true);
    EXPECT_EQ(changed.size(), 1);
    for (int row = 0; row < combo.rowCount(); ++row) {
        EXPECT_FALSE(combo.index(row, 0).data(Qt::CheckStateRole).isValid()) << row;
        EXPECT_FALSE(combo.flags(combo.index(row, 0)) & Qt::ItemIsUserCheckable) << row;
    }

    // One removal is enough, since the second AddComboBoxModel call for devices added nothing.
    combo.RemoveComboBoxModel(&devices);
    EXPECT_EQ(texts(combo), (QStringList { "All", "Bus" }));
}

// A combo box on the list keeps its entry while rows come and go before it,
// and child rows of the sources change nothing.
TEST(ComboBoxModelTest, TheRowsFollowTheirModelsAndTheCurrentEntryStays)
{
    QStandardItemModel devices;
    fill(devices, { QStringLiteral("Gate"), QStringLiteral("Hall") });
    CComboBoxModel combo;
    combo.setCheckBoxHidden(true);
    combo.AddComboBoxModel(&devices);
    Glimmet::CComboBox box;
    box.setModel(&combo);
    // The list is All, Gate, Hall, so index 2 is Hall. The box has to stay on this entry, not on
    // this number, through the changes below.
    box.setCurrentIndex(2);
    QSignalSpy current(&box, QOverload<int>::of(&QComboBox::currentIndexChanged));

    auto* porch = new QStandardItem(QStringLiteral("Porch"));
    // Source row 0 becomes list row 1, behind "All", and moves Hall from 2 to 3. The box follows
    // only if the list announces the insert at the right row.
    devices.insertRow(0, porch);
    EXPECT_EQ(texts(combo), (QStringList { "All", "Porch", "Gate", "Hall" }));
    EXPECT_EQ(box.currentText(), QStringLiteral("Hall"));
    // The insert signal gives row numbers relative to its parent; read as top-level rows they
    // would add an entry that does not exist.
    devices.item(1)->appendRow(new QStandardItem(QStringLiteral("Gate ch2")));
    EXPECT_EQ(combo.rowCount(), 4);
    // Hall is devices row 2 while Porch is in front. The new text must come through as a data
    // change for the box to show it.
    devices.item(2)->setText(QStringLiteral("Hall 2"));
    EXPECT_EQ(box.currentText(), QStringLiteral("Hall 2"));
    devices.removeRow(0);
    EXPECT_EQ(texts(combo), (QStringList { "All", "Gate", "Hall 2" }));
    EXPECT_EQ(box.currentText(), QStringLiteral("Hall 2"));
    EXPECT_EQ(box.currentIndex(), 2);

    // This is a reset of the source, not a removal row by row; "All" stays because it is the
    // list's own.
    devices.clear();
    EXPECT_EQ(texts(combo), (QStringList { "All" }));
    {
        // The model is destroyed at the end of this block without RemoveComboBoxModel, so the list
        // has to notice by itself and drop the row for Yard.
        QStandardItemModel gone;
        fill(gone, { QStringLiteral("Yard") });
        combo.AddComboBoxModel(&gone);
        EXPECT_EQ(combo.rowCount(), 2);
    }
    EXPECT_EQ(texts(combo), (QStringList { "All" })) << "a destroyed model leaves the list";
}

TEST(FilterComboBoxTest, TypingNarrowsTheEntriesAndChoosesOnlyWhatIsThere)
{
    QStringListModel names({ QStringLiteral("All"), QStringLiteral("North gate"), QStringLiteral("Hall"),
        QStringLiteral("South Gate") });
    Glimmet::CFilterComboBox box;
    box.setModel(&names);
    box.show();
    ASSERT_NE(box.lineEdit(), nullptr);
    EXPECT_EQ(box.lineEdit()->text(), QStringLiteral("All"));
    QCompleter* completer = box.completer();
    ASSERT_NE(completer, nullptr);
    EXPECT_EQ(completer->model(), &names);

    struct Case {
        const char* typed;
        int matches;
        int current; // after Return
        const char* shown;
    };
    // The cases share one box and run in order, so the current entry carries over: "roof" matches
    // nothing and leaves South Gate, chosen by the case before. Matching ignores case and looks
    // anywhere in the text, which is why "gate" finds both North gate and South Gate.
    const Case cases[] = {
        { "gate", 2, 0, "All" }, // matches, but names no entry
        { "hall", 1, 2, "Hall" }, // a whole entry in another case
        { "south gate", 1, 3, "South Gate" },
        { "roof", 0, 3, "South Gate" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // QLineEdit::setText does not emit textEdited as real typing does, so the completer is
        // given its prefix directly.
        completer->setCompletionPrefix(QString::fromUtf8(c.typed));
        EXPECT_EQ(completer->completionCount(), c.matches);
        box.lineEdit()->setText(QString::fromUtf8(c.typed));
        // Return settles the typed text: it either selects the entry of that name or puts the text
        // of the current entry back.
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(box.currentIndex(), c.current);
        EXPECT_EQ(box.lineEdit()->text(), QString::fromUtf8(c.shown));
        // An editable QComboBox by default inserts unknown text as a new entry on Return, which
        // would make "roof" a fifth one here.
        EXPECT_EQ(box.count(), 4) << "typing adds no entry";
    }
}

} // namespace
