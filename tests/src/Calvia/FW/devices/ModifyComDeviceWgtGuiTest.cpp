/*
 * Drives the form for changing a device's name through its own widgets, looked up by object name,
 * and checks the outcome in two signals and in the tooltip. One table goes through the form's
 * kinds, which differ in the visible mode row and the name field's validator. Another types names
 * and clicks Modify: a changed name is sent and the form asks to be hidden, an unchanged or empty
 * one is not sent. The tooltip is state shared by the whole process, so it is hidden around each
 * test.
 */
#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include "platform/Glimmet/RegExpValidator.h"
#include "platform/Glimmet/ToolTip.h"
#include "src/Calvia/FW/devices/ModifyComDeviceWgt.h"

using clientframework::ModifyComDeviceWgt;

// Needed for value<std::string>() on the spied signal argument, which Qt carries in a QVariant.
Q_DECLARE_METATYPE(std::string)

namespace {

template <typename T> T* child(QWidget& form, const char* name)
{
    T* w = form.findChild<T*>(QLatin1String(name));
    EXPECT_TRUE(w) << name;
    return w;
}

class ModifyComDeviceWgtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // QSignalSpy can store an argument only if its type is registered at run time, so this
        // must come before a spy on signalConfirm is built.
        qRegisterMetaType<std::string>("std::string");
        Glimmet::CToolTip::HideText();
    }
    void TearDown() override { Glimmet::CToolTip::HideText(); }
};

} // namespace

TEST_F(ModifyComDeviceWgtTest, FormShowsTheNameAndTheRowsOfItsKind)
{
    struct Case {
        int kind;
        bool modeRow;
        int longest; // characters the name field takes; 0: no validator
    };
    for (const Case& c : { Case { 0, true, 32 }, Case { 1, false, 48 }, Case { 2, true, 0 } }) {
        SCOPED_TRACE(c.kind);
        // The last character lies outside ASCII, so the title text matches only if the form reads
        // the std::string as UTF-8.
        ModifyComDeviceWgt form(u8"Meter_456789ABC \u6e29", nullptr, c.kind);
        // A child of a hidden window reports isVisible() as false, so the mode row checks need the
        // form shown.
        form.show();
        EXPECT_EQ(form.size(), QSize(473, 406));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("ModifyComDeviceWgt"));
        EXPECT_EQ(child<QLineEdit>(form, "m_pLineEditDevName")->text(), QString::fromUtf8(u8"Meter_456789ABC \u6e29"));
        EXPECT_EQ(child<QPushButton>(form, "m_pBtnAdd")->text(), QStringLiteral("Modify"));
        EXPECT_EQ(child<QPushButton>(form, "m_pBtnCancel")->text(), QStringLiteral("UndoMerge"));
        EXPECT_EQ(child<QLabel>(form, "m_pLabelDevName")->text(), QStringLiteral("Name"));
        EXPECT_EQ(child<QLabel>(form, "m_pLabelAddModeIPTitle")->text(), QStringLiteral("AddingMode"));
        QLineEdit* mode = child<QLineEdit>(form, "m_pLineEditAddModeIP");
        EXPECT_EQ(mode->text(), QStringLiteral("RS-485"));
        EXPECT_FALSE(mode->isEnabled());
        EXPECT_EQ(mode->isVisible(), c.modeRow);
        EXPECT_EQ(child<QLabel>(form, "m_pLabelAddModeIPTitle")->isVisible(), c.modeRow);
        const auto* validator
            = qobject_cast<const Glimmet::CRegExpValidator*>(child<QLineEdit>(form, "m_pLineEditDevName")->validator());
        // Kind 2 has no such validator; the cast then gives null, which counts as 0 here.
        EXPECT_EQ(validator ? validator->GetKind() : 0, c.longest);
    }
}

// What the Modify button does with the name as typed.
TEST_F(ModifyComDeviceWgtTest, ModifySendsOnlyAChangedNameAsTyped)
{
    struct Case {
        const char* name;
        QString typed;
        bool sent;
        const char* tip;
    };
    const Case cases[] = {
        { "changed", QStringLiteral("Boiler 2"), true, "" },
        { "blanks around are kept", QStringLiteral("  Boiler 2 "), true, "" },
        { "only blanks", QStringLiteral(" "), true, "" },
        { "not in Latin letters", QString::fromUtf8(u8"\u9505\u7089"), true, "" },
        { "unchanged", QStringLiteral("Boiler 1"), false, "" },
        { "empty", QString(), false, "TheNameIsRequired" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Glimmet::CToolTip::HideText();
        ModifyComDeviceWgt form("Boiler 1", nullptr, 0);
        form.show();
        QSignalSpy confirmed(&form, &ModifyComDeviceWgt::signalConfirm);
        QSignalSpy hidden(&form, &ModifyComDeviceWgt::signalHide);
        QLineEdit* field = child<QLineEdit>(form, "m_pLineEditDevName");
        field->setText(c.typed);
        QTest::mouseClick(child<QPushButton>(form, "m_pBtnAdd"), Qt::LeftButton);
        // Fatal on purpose: at(0) below needs a recorded signal.
        ASSERT_EQ(confirmed.count(), c.sent ? 1 : 0);
        EXPECT_EQ(hidden.count(), c.sent ? 1 : 0);
        if (c.sent) {
            EXPECT_EQ(confirmed.at(0).at(0).value<std::string>(), c.typed.toStdString());
        }
        EXPECT_EQ(Glimmet::CToolTip::GetText(), QLatin1String(c.tip));
        if (*c.tip) {
            // After the refusal the cursor is back in the name field, ready for typing.
            EXPECT_EQ(QApplication::focusWidget(), field);
        }
    }
}

TEST_F(ModifyComDeviceWgtTest, CancelOnlyAsksToHide)
{
    ModifyComDeviceWgt form("Boiler 1", nullptr, 0);
    QSignalSpy confirmed(&form, &ModifyComDeviceWgt::signalConfirm);
    QSignalSpy hidden(&form, &ModifyComDeviceWgt::signalHide);
    // The name is changed first because an unchanged one would not be sent anyway, and the zero
    // count below would then prove nothing.
    child<QLineEdit>(form, "m_pLineEditDevName")->setText(QStringLiteral("Boiler 2"));
    QTest::mouseClick(child<QPushButton>(form, "m_pBtnCancel"), Qt::LeftButton);
    EXPECT_EQ(hidden.count(), 1);
    EXPECT_EQ(confirmed.count(), 0);
}
