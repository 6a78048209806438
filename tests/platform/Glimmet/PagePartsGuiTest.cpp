// The lazy-load page and the flexible splitter of the log pages.

#include <QtCore/QCoreApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "platform/Glimmet/FlexibleWidget.h"
#include "platform/Glimmet/LazyLoadWidget.h"

namespace {

// Counts its loads and keeps the label it built, so a test can tell a first load from a repeated
// one.
class CountingPage final : public Glimmet::CLazyLoadWidget {
public:
    int loads = 0;
    QLabel* content = nullptr;

protected:
    void lazyLoad() override
    {
        ++loads;
        content = new QLabel(QStringLiteral("built"), this);
        show(); // a show from inside the load does not load again
    }
};

} // namespace

TEST(LazyLoadWidget, BuildsItsContentOnceOnTheFirstShow)
{
    CountingPage page;
    EXPECT_FALSE(page.isLoaded());
    // The constructor builds nothing: content stays null until show() leads to lazyLoad().
    EXPECT_EQ(page.content, nullptr);
    page.show();
    EXPECT_TRUE(page.isLoaded());
    EXPECT_EQ(page.loads, 1);
    ASSERT_NE(page.content, nullptr);
    EXPECT_TRUE(page.content->isVisible());
    page.hide();
    page.show();
    EXPECT_EQ(page.loads, 1);
}

TEST(FlexibleWidget, TheFlexiblePartKeepsItsWidthWhenTheSplitterResizes)
{
    Glimmet::CFlexibleWidget splitter;
    auto* side = new QLabel(QStringLiteral("side"));
    auto* main = new QLabel(QStringLiteral("main"));
    // The main part is set first, yet the side part ends at index 0, so the places do not depend
    // on the order of these two calls.
    splitter.setUnFlexibleWidget(main);
    splitter.setFlexibleWidget(side);
    splitter.setFlexiblePartWidth(260);
    EXPECT_EQ(splitter.indexOf(side), 0);
    EXPECT_EQ(splitter.indexOf(main), 1);
    splitter.resize(900, 400);
    splitter.show();
    // Lets pending layout events run before widths are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(side->width(), 260);
    // One step wider and one narrower: at 700 the main part gets 440 less the handle, and the side
    // part stays at 260.
    for (int width : { 1200, 700 }) {
        splitter.resize(width, 400);
        QCoreApplication::processEvents();
        EXPECT_EQ(side->width(), 260) << width;
        EXPECT_EQ(main->width(), width - 260 - splitter.handleWidth()) << width;
    }
    // A replaced part leaves the splitter, hidden.
    auto* other = new QLabel(QStringLiteral("other"));
    splitter.setUnFlexibleWidget(other);
    EXPECT_EQ(main->parent(), nullptr);
    EXPECT_FALSE(main->isVisible());
    EXPECT_EQ(splitter.unFlexibleWidget(), other);
    // Without a parent the replaced label is no longer deleted with the splitter, so the test
    // deletes it.
    delete main;
}
