/*
 * Checks the dialog that asks for a preset's name, by clicking its confirm button and pressing
 * Enter in its name field. A valid name leaves through ClickedOKSig together with a number and a
 * screen position, while a blank one brings a tooltip and no signal. The dialog stays open in both
 * cases, so closing it is left to whoever receives the signal.
 */
#include "src/Calvia/FW/ptz/InputPresetInfoDlg.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "platform/Glimmet/CommandButton.h"
#include "platform/Glimmet/ComboBox.h"
#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolTip.h"
#include "platform/Glimmet/ValidateLineEdit.h"
#include <QtWidgets/QLabel>

namespace {

// Shows the dialog for each test, since child widgets count as visible only when their window is
// shown. The tooltip text is shared by the process and is cleared first, so a message from an
// earlier test cannot pass for a new one.
class InputPresetInfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Glimmet::CToolTip::HideText();
        m_dialog.show();
    }
    // The form's widgets, by their object names.
    template <typename T>
    T* named(const char* name) const
    {
        // findChild matches both name and type, so a renamed widget or one of another class gives
        // null, and the failure names it.
        T* widget = m_dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    Glimmet::CValidateLineEdit* nameField() const { return named<Glimmet::CValidateLineEdit>("m_pEditName"); }

    CInputPresetInfoDlg m_dialog;
    // Declared after m_dialog because it is built from it.
    QSignalSpy m_confirmed { &m_dialog, &CInputPresetInfoDlg::ClickedOKSig };
};

// A name of spaces counts as empty. The tooltip is hidden in each round, so its text must come
// from that round's click.
TEST_F(InputPresetInfoDlgTest, ABlankNameIsRefusedAndNothingIsReported)
{
    for (const char* blank : { "", "    " }) {
        Glimmet::CToolTip::HideText();
        m_dialog.setPresetName(QLatin1String(blank));
        QTest::mouseClick(m_dialog.GetConfirmBtn(), Qt::LeftButton);
        EXPECT_EQ(m_confirmed.count(), 0) << '"' << blank << '"';
        EXPECT_EQ(Glimmet::CToolTip::GetText(), QStringLiteral("TheNameIsRequired"));
    }
    EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(InputPresetInfoDlgTest, ConfirmReportsTheTrimmedNameTheFirstNumberAndTheFieldsPlace)
{
    m_dialog.setPresetName(QStringLiteral("  Gate 1 "));
    QTest::mouseClick(m_dialog.GetConfirmBtn(), Qt::LeftButton);
    ASSERT_EQ(m_confirmed.count(), 1);
    // Spaces are cut at both ends while the one inside the name stays.
    EXPECT_EQ(m_confirmed[0][0].toString(), QStringLiteral("Gate 1"));
    EXPECT_EQ(m_confirmed[0][1].toInt(), 0);
    EXPECT_EQ(m_confirmed[0][2].toPoint(), nameField()->mapToGlobal(QPoint(0, 0)));
    EXPECT_TRUE(m_dialog.isVisible()) << "the dialog does not close itself";

    // Enter in the name field confirms as the button does.
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        QTest::keyClick(nameField(), key);
    }
    // One report from the button and one from each key. A key that confirmed twice would make the
    // count larger.
    ASSERT_EQ(m_confirmed.count(), 3);
    EXPECT_EQ(m_confirmed[2][0].toString(), QStringLiteral("Gate 1"));
    EXPECT_TRUE(m_dialog.isVisible());
}

TEST_F(InputPresetInfoDlgTest, TheFormAndTheHiddenNumberSelector)
{
    EXPECT_EQ(m_dialog.size(), QSize(324, 160));
    EXPECT_TRUE(nameField()->isVisible());
    EXPECT_FALSE(named<QLabel>("m_pPresetlabel")->isVisible());
    EXPECT_FALSE(named<Glimmet::CComboBox>("m_pPresetComboBox")->isVisible());
    EXPECT_EQ(named<QLabel>("labelName")->buddy(), nameField());

    Glimmet::CComboBox* numbers = named<Glimmet::CComboBox>("m_pPresetComboBox");
    ASSERT_EQ(numbers->count(), 256);
    // The label shows the index plus one, padded to two digits: index 8 gives 09 and index 99
    // gives 100. The item data holds the index itself. The samples lie at both ends and where the
    // number of digits changes.
    const std::pair<int, const char*> items[] = { { 0, "Preset01" }, { 8, "Preset09" }, { 98, "Preset99" },
        { 99, "Preset100" }, { 255, "Preset256" } };
    for (const auto& item : items) {
        EXPECT_EQ(numbers->itemText(item.first), QLatin1String(item.second));
        EXPECT_EQ(numbers->itemData(item.first).toInt(), item.first);
    }

    // Reads the validator anew on each call, so it sees one that setNameValidator has put in
    // place. The result is -1 when there is none or it has another type.
    auto kind = [this] {
        auto* validator = qobject_cast<const Glimmet::CRegExpValidator*>(nameField()->validator());
        return validator ? validator->GetKind() : -1;
    };
    EXPECT_EQ(kind(), 64);
    m_dialog.setNameValidator(32);
    EXPECT_EQ(kind(), 32);
}

} // namespace
