/*
 * Arranges a list of widgets in a grid inside a parent widget, after layouts read from XML files.
 * The reading functions turn a file into SplitLayout values and drop entries that fail IsValid().
 * The manager keeps the rest in two maps by type, where a custom layout hides a built-in one.
 * Init() loads the files, takes the parent and the widgets and shows a type; ReDisplay() copies
 * the layout found to m_shown, and Arrange() places the widgets from that copy. Widget i takes
 * window i, and a resize of the parent arranges again.
 */
#include "platform/Glimmet/WidgetLayoutMgr.h"

#include <algorithm>

#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

namespace Glimmet {

namespace {

const char* const kRoot = "Config";
const char* const kLayout = "Layout";
const char* const kWindow = "Window";
constexpr int kMaxSide = 8;

// A missing attribute reads as an empty string, which toInt() refuses, so it gives the fallback
// just as "3x" does.
int intAttribute(const QDomElement& element, const char* name, int fallback)
{
    bool ok = false;
    const int value = element.attribute(QLatin1String(name)).toInt(&ok);
    return ok ? value : fallback;
}

bool loadDocument(const QString& path, QDomDocument& document)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return document.setContent(&file) && !document.documentElement().isNull();
}

} // namespace

// Windows may leave cells of the grid free, but none may reach outside it or share a cell with
// another. In a grid of 3 columns, a window at column 2 that spans 2 columns would end at 4 and
// makes the layout invalid.
bool SplitLayout::IsValid() const
{
    if (type <= SplitTypeData::Split_None || rows < 1 || columns < 1 || rows > kMaxSide || columns > kMaxSide
        || windows.isEmpty())
        return false;
    const QRect grid(0, 0, columns, rows);
    for (int i = 0; i < windows.size(); ++i) {
        if (windows[i].isEmpty() || !grid.contains(windows[i]))
            return false;
        for (int j = 0; j < i; ++j) {
            if (windows[i].intersects(windows[j]))
                return false;
        }
    }
    return true;
}

bool ReadSplitLayouts(const QString& path, QVector<SplitLayout>& layouts, int* version)
{
    // The outputs are reset first, so a failed read leaves no layouts and version 0.
    layouts.clear();
    if (version)
        *version = 0;
    QDomDocument document;
    if (!loadDocument(path, document))
        return false;
    const QDomElement root = document.documentElement();
    if (version)
        *version = std::max(0, intAttribute(root, "version", 0));
    for (QDomElement entry = root.firstChildElement(QLatin1String(kLayout)); !entry.isNull();
         entry = entry.nextSiblingElement(QLatin1String(kLayout))) {
        SplitLayout layout;
        layout.type = static_cast<SplitTypeData::SplitType>(intAttribute(entry, "type", 0));
        layout.name = entry.attribute(QStringLiteral("name"));
        layout.rows = intAttribute(entry, "rows", 0);
        layout.columns = intAttribute(entry, "columns", 0);
        QDomElement window = entry.firstChildElement(QLatin1String(kWindow));
        // An entry without windows of its own gets one per cell, row by row: 2 by 2 gives (0,0),
        // (1,0), (0,1), (1,1) as column and row. The kMaxSide bound keeps a huge row or column
        // count from filling the list before IsValid() rejects it.
        if (window.isNull()) {
            for (int row = 0; row < layout.rows && row < kMaxSide; ++row) {
                for (int column = 0; column < layout.columns && column < kMaxSide; ++column)
                    layout.windows << QRect(column, row, 1, 1);
            }
        }
        for (; !window.isNull(); window = window.nextSiblingElement(QLatin1String(kWindow))) {
            // A missing position becomes -1, which lies outside the grid and so drops the whole
            // layout; a missing span counts as one cell.
            layout.windows << QRect(intAttribute(window, "column", -1), intAttribute(window, "row", -1),
                intAttribute(window, "columns", 1), intAttribute(window, "rows", 1));
        }
        // Invalid entries are left out silently; the result tells only that the file could be
        // parsed.
        if (layout.IsValid())
            layouts << layout;
    }
    return true;
}

// Writes the attributes that ReadSplitLayouts() looks for, with x as column and y as row. Nothing
// is checked here: an invalid layout is written too and is dropped when read back.
QByteArray WriteSplitLayouts(const QVector<SplitLayout>& layouts, int version)
{
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QLatin1String(kRoot));
    root.setAttribute(QStringLiteral("version"), version);
    document.appendChild(root);
    for (const SplitLayout& layout : layouts) {
        QDomElement entry = document.createElement(QLatin1String(kLayout));
        entry.setAttribute(QStringLiteral("type"), static_cast<int>(layout.type));
        entry.setAttribute(QStringLiteral("name"), layout.name);
        entry.setAttribute(QStringLiteral("rows"), layout.rows);
        entry.setAttribute(QStringLiteral("columns"), layout.columns);
        for (const QRect& rect : layout.windows) {
            QDomElement window = document.createElement(QLatin1String(kWindow));
            window.setAttribute(QStringLiteral("row"), rect.y());
            window.setAttribute(QStringLiteral("column"), rect.x());
            window.setAttribute(QStringLiteral("rows"), rect.height());
            window.setAttribute(QStringLiteral("columns"), rect.width());
            entry.appendChild(window);
        }
        root.appendChild(entry);
    }
    return document.toByteArray(4);
}

// Gives 0 for an unreadable file as well as for a version that is missing, not a number or
// negative.
int ReadLayoutFileVersion(const QString& path)
{
    QDomDocument document;
    if (!loadDocument(path, document))
        return 0;
    return std::max(0, intAttribute(document.documentElement(), "version", 0));
}

CWidgetLayoutMgr::CWidgetLayoutMgr(QObject* parent)
    : QObject(parent)
{
}

CWidgetLayoutMgr::~CWidgetLayoutMgr() = default;

bool CWidgetLayoutMgr::LoadLayoutFiles(const QStringList& files)
{
    m_builtIn.clear();
    m_custom.clear();
    m_customOrder.clear();
    bool any = false;
    for (int i = 0; i < files.size(); ++i) {
        QVector<SplitLayout> layouts;
        if (!ReadSplitLayouts(files[i], layouts))
            continue;
        any = true;
        for (const SplitLayout& layout : layouts) {
            // The place in the list decides: only the first file fills the built-in map, even if
            // it could not be read. Among the others a later file replaces a type already read,
            // which keeps its old place in m_customOrder.
            if (i == 0) {
                m_builtIn.insert(layout.type, layout);
                continue;
            }
            if (!m_custom.contains(layout.type))
                m_customOrder << layout.type;
            m_custom.insert(layout.type, layout);
        }
    }
    return any;
}

bool CWidgetLayoutMgr::Init(
    const QStringList& files, QWidget* parent, const QList<QWidget*>& widgets, SplitTypeData::SplitType type)
{
    const bool read = LoadLayoutFiles(files);
    // A former parent must stop reporting its resizes here. Installing the filter again on the
    // same parent does no harm, as Qt keeps a filter object once per watched object.
    if (m_parent && m_parent != parent)
        m_parent->removeEventFilter(this);
    m_parent = parent;
    if (m_parent)
        m_parent->installEventFilter(this);
    m_widgets.clear();
    for (QWidget* widget : widgets) {
        // Null entries are dropped and later widgets move up one window. A widget destroyed
        // afterwards leaves a null pointer in its place, so the others keep their windows.
        if (widget)
            m_widgets << QPointer<QWidget>(widget);
    }
    m_maximized = nullptr;
    m_current = SplitTypeData::Split_None;
    m_shown = SplitLayout();
    return ReDisplay(type) && read;
}

bool CWidgetLayoutMgr::ReLoadCustomLayout(const QString& path)
{
    QVector<SplitLayout> layouts;
    // The custom maps are emptied only after a successful read. The arrangement on screen stays
    // until the next ReDisplay(), because m_shown is a copy.
    if (!ReadSplitLayouts(path, layouts))
        return false;
    m_custom.clear();
    m_customOrder.clear();
    for (const SplitLayout& layout : layouts) {
        if (!m_custom.contains(layout.type))
            m_customOrder << layout.type;
        m_custom.insert(layout.type, layout);
    }
    return true;
}

bool CWidgetLayoutMgr::ReDisplay(SplitTypeData::SplitType type)
{
    const SplitLayout* layout = Find(type);
    if (!layout)
        return false;
    m_current = type;
    // Find() points into a map that a reload clears, hence the copy. Showing a type also ends a
    // maximised state.
    m_shown = *layout;
    m_maximized = nullptr;
    Arrange();
    return true;
}

int CWidgetLayoutMgr::GetWndCountByType(SplitTypeData::SplitType type) const
{
    const SplitLayout* layout = Find(type);
    return layout ? layout->windows.size() : 0;
}

// Counts cells, not windows: a 3 by 3 grid with one 2 by 2 window and five single ones gives 9
// here and 6 from GetWndCountByType().
int CWidgetLayoutMgr::GetVirtualWndCountByType(SplitTypeData::SplitType type) const
{
    const SplitLayout* layout = Find(type);
    return layout ? layout->rows * layout->columns : 0;
}

bool CWidgetLayoutMgr::GetWidgetSpan(QWidget* widget, int& rows, int& columns) const
{
    rows = 0;
    columns = 0;
    const SplitLayout* layout = m_shown.IsValid() ? &m_shown : nullptr;
    if (!widget || !layout)
        return false;
    for (int i = 0; i < m_widgets.size() && i < layout->windows.size(); ++i) {
        if (m_widgets[i] == widget) {
            rows = layout->windows[i].height();
            columns = layout->windows[i].width();
            return true;
        }
    }
    return false;
}

void CWidgetLayoutMgr::GetCustomLayoutType(QVector<SplitTypeData::SplitType>& types) const
{
    types = m_customOrder;
}

// Picks the smallest candidate that holds all cameras, or else the largest that wndCount allows.
// With candidates of 4, 9 and 16 windows and wndCount 16, 5 cameras give the 9 and 20 cameras the
// 16. Among equal counts the first candidate wins; Split_None comes back when none fits.
SplitTypeData::SplitType CWidgetLayoutMgr::GetSuitableLayoutType(
    int cameraCount, int wndCount, const QVector<SplitTypeData::SplitType>& candidates) const
{
    const int wanted = std::max(1, cameraCount);
    SplitTypeData::SplitType holding = SplitTypeData::Split_None;
    int holdingCount = 0;
    SplitTypeData::SplitType largest = SplitTypeData::Split_None;
    int largestCount = 0;
    for (SplitTypeData::SplitType type : candidates) {
        const int count = GetWndCountByType(type);
        if (count <= 0 || count > wndCount)
            continue;
        if (count >= wanted && (holdingCount == 0 || count < holdingCount)) {
            holding = type;
            holdingCount = count;
        }
        if (count > largestCount) {
            largest = type;
            largestCount = count;
        }
    }
    return holdingCount > 0 ? holding : largest;
}

QString CWidgetLayoutMgr::GetLayoutNameByType(SplitTypeData::SplitType type) const
{
    const SplitLayout* layout = Find(type);
    return layout ? layout->name : QString();
}

bool CWidgetLayoutMgr::GetLayout(SplitTypeData::SplitType type, SplitLayout& layout) const
{
    const SplitLayout* found = Find(type);
    if (!found)
        return false;
    layout = *found;
    return true;
}

void CWidgetLayoutMgr::ShowMaximized(QWidget* widget)
{
    const SplitLayout* layout = m_shown.IsValid() ? &m_shown : nullptr;
    if (!widget || !layout)
        return;
    // Only a widget that has a window in the shown layout can be maximised; for another one the
    // call changes nothing.
    for (int i = 0; i < m_widgets.size() && i < layout->windows.size(); ++i) {
        if (m_widgets[i] == widget) {
            m_maximized = widget;
            Arrange();
            return;
        }
    }
}

void CWidgetLayoutMgr::ShowNormal()
{
    if (!m_maximized)
        return;
    m_maximized = nullptr;
    Arrange();
}

bool CWidgetLayoutMgr::Maximized(QWidget* widget) const
{
    // Without the null test a null widget would match while nothing is maximised.
    return widget && m_maximized == widget;
}

bool CWidgetLayoutMgr::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_parent && event->type() == QEvent::Resize)
        Arrange();
    // The resize is only observed; the event still reaches the parent.
    return QObject::eventFilter(watched, event);
}

const SplitLayout* CWidgetLayoutMgr::Find(SplitTypeData::SplitType type) const
{
    // Custom layouts come first and so override a built-in type. The pointer returned holds only
    // until the maps change.
    auto custom = m_custom.constFind(type);
    if (custom != m_custom.constEnd())
        return &custom.value();
    auto builtIn = m_builtIn.constFind(type);
    return builtIn != m_builtIn.constEnd() ? &builtIn.value() : nullptr;
}

void CWidgetLayoutMgr::Arrange()
{
    const SplitLayout* layout = m_shown.IsValid() ? &m_shown : nullptr;
    if (!m_parent || !layout)
        return;
    const QRect area = m_parent->rect();
    // Cell edges are rounded from the exact fractions so that the windows
    // fill the area without a gap at the right or bottom edge.
    auto edgeX = [&](int column) { return area.x() + column * area.width() / layout->columns; };
    auto edgeY = [&](int row) { return area.y() + row * area.height() / layout->rows; };
    for (int i = 0; i < m_widgets.size(); ++i) {
        QWidget* widget = m_widgets[i];
        // A destroyed widget is skipped, yet its index still counts.
        if (!widget)
            continue;
        if (m_maximized) {
            if (widget == m_maximized) {
                widget->setGeometry(area);
                widget->show();
                widget->raise();
            } else {
                widget->hide();
            }
            continue;
        }
        // Widgets beyond the layout's windows are hidden, not squeezed in.
        if (i >= layout->windows.size()) {
            widget->hide();
            continue;
        }
        const QRect cells = layout->windows[i];
        // With a width of 100 and 3 columns the edges lie at 0, 33, 66 and 100, so single cells
        // are 33, 33 and 34 wide before spacing. Neighbours compute a common edge alike and cannot
        // overlap.
        const int left = edgeX(cells.x());
        const int top = edgeY(cells.y());
        const int right = edgeX(cells.x() + cells.width());
        const int bottom = edgeY(cells.y() + cells.height());
        // Spacing is taken off only where another cell follows, so the outer windows touch the
        // border of the area.
        const int gapRight = cells.x() + cells.width() < layout->columns ? kSpacing : 0;
        const int gapBottom = cells.y() + cells.height() < layout->rows ? kSpacing : 0;
        // In a tiny parent the spacing can exceed the cell; the size then stops at 0 instead of
        // turning negative.
        widget->setGeometry(left, top, std::max(0, right - left - gapRight), std::max(0, bottom - top - gapBottom));
        widget->show();
    }
}

} // namespace Glimmet
