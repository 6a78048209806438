#pragma once

// What the tab bar tests share: a bar shown in a view, tab widths measured
// with the scene's font, and mouse and drag events sent to the view.

#include <memory>

#include <QtCore/QMimeData>
#include <QtGui/QFontMetrics>
#include <QtGui/QMouseEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <gtest/gtest.h>

#include "src/Calvia/FW/shell/PanelTabItem.h"
#include "src/Calvia/FW/shell/PanelTabScene.h"
#include "src/Calvia/FW/shell/PanelTabView.h"

namespace shelltest {

using clientframework::CPanelTabItem;
using clientframework::CPanelTabScene;
using clientframework::CPanelTabView;

// The width of a horizontal tab without icon, as the bar lays it out.
inline int tabWidth(const CPanelTabScene& scene, const QString& text)
{
    return static_cast<int>(
        40 + QFontMetrics(CPanelTabItem::textFont(scene.font(), true)).horizontalAdvance(text) * 1.15 + 16);
}

// The bar width that leaves room for exactly the first `fit` tabs (plus
// `slack` pixels): the layout keeps 32 pixels for the arrow and margins.
inline int barWidthFor(const CPanelTabScene& scene, const QStringList& texts, int fit, int slack)
{
    int sum = 0;
    for (int i = 0; i < fit; ++i)
        sum += tabWidth(scene, texts.at(i));
    return sum + 32 + slack;
}

inline QStringList tabNames(int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("Module %1").arg(i);
    return names;
}

// A bar in a shown view, `width` wide, holding one tab per text with the
// frame name and parameter as its data.
struct ShownBar {
    explicit ShownBar(bool dragOut = false) : scene(nullptr, dragOut), view(&scene, nullptr)
    {
        view.setFrameShape(QFrame::NoFrame);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    void open(const QStringList& texts, int width)
    {
        view.resize(width, 39);
        view.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&view));
        for (const QString& text : texts)
            scene.insertTab(-1, QIcon(), text, QStringList{text, QString()}, QIcon(), false);
    }

    QPoint viewPoint(const QPointF& scenePoint) const { return view.mapFromScene(scenePoint); }
    QPointF tabCentre(int index) const
    {
        const CPanelTabItem* item = scene.tabItem(index);
        return item->scenePos() + QPointF(item->boundingRect().width() / 3, 15);
    }

    void press(const QPointF& at)
    {
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(at));
    }
    void moveHeld(const QPointF& at)
    {
        const QPoint p = viewPoint(at);
        QMouseEvent ev(QEvent::MouseMove, p, view.viewport()->mapToGlobal(p), Qt::NoButton, Qt::LeftButton,
                       Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &ev);
    }
    void release(const QPointF& at)
    {
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, viewPoint(at));
    }
    // Press at `from`, move in steps of `step` pixels along the bar, release.
    void dragAlong(const QPointF& from, qreal distance, qreal step = 6)
    {
        press(from);
        QPointF at = from;
        const qreal sign = distance < 0 ? -1 : 1;
        for (qreal done = 0; done < qAbs(distance); done += step) {
            at.rx() += sign * qMin(step, qAbs(distance) - done);
            moveHeld(at);
        }
        release(at);
    }

    CPanelTabScene scene;
    CPanelTabView view;
};

// The payload another bar puts on a dragged tab.
inline std::unique_ptr<QMimeData> tabPayload(const QString& text, const QVariant& data, int index = 0)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setProperty("TabItemText", text);
    mime->setProperty("TabItemData", data);
    mime->setProperty("TabItemIndex", index);
    mime->setProperty("TabItemTips", text + QStringLiteral(" tip"));
    mime->setImageData(QVariant::fromValue(QIcon()));
    mime->setProperty("TabItrmSelIcon", QVariant::fromValue(QIcon()));
    return mime;
}

// Enters the view with `mime`, moves to the scene point and drops there
// when the move was taken.
inline void dropAt(ShownBar& bar, const QMimeData* mime, const QPointF& at)
{
    QWidget* viewport = bar.view.viewport();
    const QPoint p = bar.viewPoint(at);
    QDragEnterEvent enter(p, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(p, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // As the platform's drag does: a refused move gets no drop.
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QApplication::sendEvent(viewport, &leave);
        return;
    }
    QDropEvent drop(p, Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

} // namespace shelltest
