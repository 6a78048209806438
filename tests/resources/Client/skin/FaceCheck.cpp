/*
 * Measures whether the captions in a window fit the room their widgets give them and whether their
 * painted colours stand out from what lies behind. The window check takes one image of the window,
 * then hands the window and its visible children to a check picked by widget class. Each of those
 * works out the text's room as the toolkit's style lays it out, and ends in a shared contrast
 * count over the image. The window pointer and the image are shared state set at the start of a
 * run, so the other methods work only inside one. Failures are gathered as text lines and do not
 * stop the run.
 */
#include "tests/resources/Client/skin/FaceCheck.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QtCore/QHash>
#include <QtGui/QFontMetrics>
#include <QtGui/QPicture>
#include <QtGui/QTextDocument>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGraphicsView>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QStyledItemDelegate>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeView>

#include "src/Calvia/FW/shell/PanelTabItem.h"

namespace facecheck {

namespace {

// The toolkit's label with a point before its text keeps this many pixels
// at its left for the point.
constexpr int kLeftPointRoom = 10;
// Gap the styles leave between a button's icon and its text.
constexpr int kIconTextGap = 4;
// The panel tab's painting, as the tab item draws it.
constexpr int kTabTextPixelSize = 14;
// Measured down from the tab item's top edge. It places the sampled text and also serves as the
// least height at which a tab is taken to show text.
constexpr int kTabTextBaseline = 20;
constexpr int kTabTextWithIcon = 47;
constexpr int kTabTextNoIcon = 10;
constexpr int kTabTrailing = 2;
// Item views of more rows than this are sampled on their first rows only.
constexpr int kMaxItems = 400;

// Turns one sRGB channel, 0 to 255, into linear light, 0 to 1. Values up to 10 take the straight
// part (10 / 255 = 0.0392), and 11 and above take the power curve.
double channel(double c)
{
    c /= 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white gives 1. Alpha plays no part, so callers
// must pass colours as they appear on screen.
double luminance(const QColor& c)
{
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

QString describe(const QColor& c)
{
    return c.name(QColor::HexRgb);
}

// The delegate's own option set-up is protected; a member pointer taken in a
// derived class reaches it on any delegate.
struct DelegateOptions : QStyledItemDelegate {
    // The call through the member pointer is still virtual, so a delegate subclass that overrides
    // its option set-up has its own version run.
    static void init(const QStyledItemDelegate* delegate, QStyleOptionViewItem* option, const QModelIndex& index)
    {
        (delegate->*(&DelegateOptions::initStyleOption))(option, index);
    }
};

// The same for a menu's entries.
struct MenuOptions : QMenu {
    static void init(const QMenu* menu, QStyleOptionMenuItem* option, const QAction* action)
    {
        (menu->*(&MenuOptions::initStyleOption))(option, action);
    }
};

// Gives the text as the reader sees it, because tags would otherwise be measured as letters:
// "<b>Ok</b>" becomes "Ok" when the format is rich, or automatic and guessed to be rich. In other
// formats the text is returned unchanged.
QString plainText(const QString& text, Qt::TextFormat format)
{
    if (format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        return doc.toPlainText();
    }
    return text;
}

QString withoutMnemonic(QString text)
{
    // Doubled ampersands are parked as a control character before the single ones go, as the
    // removal would take both halves of a pair. "Save && &Exit" becomes "Save & Exit".
    text.replace(QLatin1String("&&"), QString(QChar(0x1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0x1), QLatin1Char('&'));
    return text;
}

} // namespace

// The order of the arguments does not matter, as the lighter colour always goes on top. The result
// runs from 1 for equal colours to 21 for black on white: 1.05 / 0.05.
double contrastRatio(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

void FaceChecker::checkWindow(QWidget* window)
{
    // Must be set before the first widget is checked, since positions are mapped to this window.
    m_window = window;
    // One image serves all the checks, so they judge the same moment. The 32-bit format lets a
    // scan line be read as an array of QRgb. Widget coordinates are used directly as pixel
    // positions in it, which holds at a device pixel ratio of 1.
    m_grab = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    checkWidget(window);
    const QList<QWidget*> children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        // Dialogs and menus that are children of the window but windows of their own are not part
        // of its image, so they are left out. Visibility is asked relative to the window, so
        // hidden pages are skipped even if the window itself is not on screen.
        if (child->window() == window && child->isVisibleTo(window))
            checkWidget(child);
    }
    m_window = nullptr;
}

// Gives the part of the widget, in window coordinates, that its ancestors leave uncut. A child 50
// px wide at x = 10 in a parent 40 px wide keeps 30 px. The result is empty when nothing is left;
// siblings lying on top are not considered.
QRect FaceChecker::visibleArea(QWidget* widget) const
{
    QRect area(widget->mapTo(m_window, QPoint(0, 0)), widget->size());
    for (QWidget* p = widget->parentWidget(); p && p != m_window->parentWidget(); p = p->parentWidget()) {
        if (p->window() != m_window)
            break;
        area &= QRect(p->mapTo(m_window, QPoint(0, 0)), p->size());
    }
    return area;
}

void FaceChecker::checkWidget(QWidget* widget)
{
    // A widget clipped away entirely has no pixels in the image, so a contrast check could say
    // nothing about it.
    if (visibleArea(widget).isEmpty())
        return;
    // The first matching class decides, so a widget gets at most one check. Header views are item
    // views too but are held back from that check, and so go unchecked, as do classes not listed
    // here.
    if (qobject_cast<QLabel*>(widget))
        checkLabel(widget);
    else if (qobject_cast<QAbstractButton*>(widget))
        checkButton(widget);
    else if (qobject_cast<QTabBar*>(widget))
        checkTabBar(widget);
    else if (qobject_cast<QAbstractItemView*>(widget) && !qobject_cast<QHeaderView*>(widget))
        checkItemView(widget);
    else if (qobject_cast<QGraphicsView*>(widget))
        checkGraphicsTabs(widget);
    else if (qobject_cast<QMenu*>(widget))
        checkMenu(widget);
}

void FaceChecker::fault(QWidget* widget, const QString& what, const QString& text, const QString& problem)
{
    // All the values go into a single arg call, which fills the places in one pass. A caption that
    // itself holds "%1" is therefore kept as it is and not taken for a place to fill.
    m_faults << QStringLiteral("%1: %2 \"%3\"%4 text \"%5\": %6")
                    .arg(m_scene, QString::fromLatin1(widget->metaObject()->className()), widget->objectName(),
                        what.isEmpty() ? QString() : QStringLiteral(" ") + what, text, problem);
}

// Reports text that does not fit and returns the rectangle it is expected to be drawn in, in the
// same coordinates as the room. Callers pass that rectangle on to the contrast check, so a tight
// one keeps foreign pixels out of the count.
QRect FaceChecker::fitText(QWidget* widget, const QString& what, const QString& text, const QFont& font,
    const QRect& room, int alignment, bool wrap)
{
    const QFontMetrics fm(font);
    QSize need;
    if (wrap) {
        // The huge height lets the text wrap to as many lines as it needs, so the result is its
        // true height. The width is kept at 1 or more because margins and indents can shrink a
        // room to nothing.
        need = fm.boundingRect(QRect(0, 0, std::max(room.width(), 1), 1 << 20),
                     Qt::TextWordWrap | (alignment & Qt::AlignHorizontal_Mask), text)
                   .size();
        if (need.height() > room.height())
            fault(widget, what, text,
                QStringLiteral("wrapped text needs %1 px high, room is %2 px").arg(need.height()).arg(room.height()));
    } else {
        // Line breaks in the text count here, so the width is that of the widest line.
        need = fm.size(0, text);
        if (need.width() > room.width())
            fault(widget, what, text,
                QStringLiteral("text needs %1 px wide, room is %2 px").arg(need.width()).arg(room.width()));
        // Only the inked height has to fit. The empty space a font keeps above and below its
        // letters may be cut without harm to the text.
        const int ink = fm.tightBoundingRect(text).height();
        if (ink > room.height())
            fault(
                widget, what, text, QStringLiteral("text needs %1 px high, room is %2 px").arg(ink).arg(room.height()));
    }
    // Text too large for its room is cut to it, so a fault in size does not make the contrast
    // check read pixels beside the room.
    if (need.width() > room.width())
        need.setWidth(room.width());
    if (need.height() > room.height())
        need.setHeight(room.height());
    // Left to right is passed so that the alignment is taken literally; checkLabel has already
    // turned it round for right-to-left layouts.
    return QStyle::alignedRect(Qt::LeftToRight, Qt::Alignment(alignment), need, room);
}

// Works from painted pixels rather than from palette or style sheet, so it judges what the styles
// really drew. The area is in the widget's own coordinates.
void FaceChecker::checkContrast(QWidget* widget, const QString& what, const QString& text, const QRect& area)
{
    if (!widget->isEnabled())
        return; // inactive controls carry no contrast requirement
    // Clipping to the visible area leaves out pixels that belong to neighbours, and clipping to
    // the image keeps the reads below inside its scan lines.
    const QRect inWindow
        = QRect(widget->mapTo(m_window, area.topLeft()), area.size()) & visibleArea(widget) & m_grab.rect();
    if (inWindow.isEmpty())
        return;
    QHash<QRgb, int> counts;
    for (int y = inWindow.top(); y <= inWindow.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(m_grab.constScanLine(y));
        // The top byte of a 32-bit RGB pixel carries no colour, so it is set to one value;
        // otherwise one colour could be counted under several keys.
        for (int x = inWindow.left(); x <= inWindow.right(); ++x)
            ++counts[line[x] | 0xFF000000u];
    }
    // The most frequent colour is taken as the background, which rests on the letters covering
    // less of the area than the plain face behind them.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    // The glyphs' own colour is the one standing out most from the
    // background; the third strongest pixel keeps a stray dot from deciding.
    const QColor back = QColor::fromRgb(background);
    std::vector<std::pair<double, QRgb>> ratios;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.key() == background)
            continue;
        const double r = contrastRatio(QColor::fromRgb(it.key()), back);
        // A colour enters at most three times, enough to fill the three top places by itself. One
        // stray dot at 15:1 and forty pixels at 5:1 give 15, 5, 5, so the third entry, 5, decides.
        for (int i = 0; i < std::min(it.value(), 3); ++i)
            ratios.emplace_back(r, it.key());
    }
    std::sort(ratios.begin(), ratios.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // Fewer than three pixels differ from the background, so there is no third entry to read and
    // the text counts as not painted.
    if (ratios.size() < 3) {
        fault(widget, what, text, QStringLiteral("no text painted on %1").arg(describe(back)));
        return;
    }
    const double ratio = ratios[2].first;
    if (ratio < kMinimumContrast)
        fault(widget, what, text,
            QStringLiteral("contrast %1:1 of %2 on %3, below 3:1")
                .arg(ratio, 0, 'f', 2)
                .arg(describe(QColor::fromRgb(ratios[2].second)), describe(back)));
}

void FaceChecker::checkLabel(QWidget* widget)
{
    auto* label = static_cast<QLabel*>(widget);
    // A label showing a pixmap, a movie or a picture has no text to measure.
    if (!label->pixmap(Qt::ReturnByValue).isNull() || label->movie() || !label->picture(Qt::ReturnByValue).isNull())
        return;
    QString text = plainText(label->text(), label->textFormat());
    // A label with a buddy draws its "&" as the underline of its shortcut.
    if (label->buddy())
        text = withoutMnemonic(text);
    // Blank text paints nothing and would be reported as missing by the contrast check.
    if (text.trimmed().isEmpty())
        return;
    // The room QLabel lays its text out in: contents, margin, then indent on
    // the aligned sides.
    QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(), -label->margin());
    const int align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    // A negative indent means automatic: half the width of an "x" for a framed label, less the
    // margin already taken off above. With an "x" of 8 px and a margin of 2 px that is 2 px.
    // Without a frame it stays negative and nothing is taken off.
    int indent = label->indent();
    if (indent < 0 && label->frameWidth())
        indent = label->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - label->margin();
    if (indent > 0) {
        if (align & Qt::AlignLeft)
            room.setLeft(room.left() + indent);
        if (align & Qt::AlignRight)
            room.setRight(room.right() - indent);
        if (align & Qt::AlignTop)
            room.setTop(room.top() + indent);
        if (align & Qt::AlignBottom)
            room.setBottom(room.bottom() - indent);
    }
    // The point's room is counted from the label's own left edge, so it only matters where margin
    // and indent have not already moved the text further right.
    if (label->inherits("Glimmet::CLabelWithLeftPoint"))
        room.setLeft(std::max(room.left(), kLeftPointRoom));
    const QRect drawn = fitText(widget, QString(), text, label->font(), room, align, label->wordWrap());
    checkContrast(widget, QString(), text, drawn);
}

void FaceChecker::checkButton(QWidget* widget)
{
    auto* button = static_cast<QAbstractButton*>(widget);
    const QString text = withoutMnemonic(button->text());
    if (text.isEmpty())
        return;
    const QFontMetrics fm(button->font());
    if (auto* tool = qobject_cast<QToolButton*>(widget)) {
        // The text of an icon-only button is set but not painted, so neither check applies.
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return;
        // The size hint of a tool button holds slack (a blank each side of
        // the text, the style's margins) that the painting does not need:
        // only the inked text, and the icon beside or above it, must fit.
        const QSize icon = tool->icon().isNull() ? QSize() : tool->iconSize();
        const QRect ink = fm.tightBoundingRect(text);
        // With an icon of 24 x 24 and ink of 30 x 9, text under the icon needs 30 x 37 (24 + 4 +
        // 9), and text beside it needs 58 x 24.
        QSize need(ink.width(), ink.height());
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon && icon.isValid())
            need = QSize(std::max(ink.width(), icon.width()), icon.height() + kIconTextGap + ink.height());
        else if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && icon.isValid())
            need = QSize(icon.width() + kIconTextGap + ink.width(), std::max(icon.height(), ink.height()));
        if (need.width() > tool->width() || need.height() > tool->height())
            fault(widget, QString(), text,
                QStringLiteral("needs %1 x %2 px, has %3 x %4")
                    .arg(need.width())
                    .arg(need.height())
                    .arg(tool->width())
                    .arg(tool->height()));
        // The icon's part is cut away because its colours would pass for the text's. Under an icon
        // of 24 px in a button 48 px high, with a line height of 14, the area starts at 47 - 14 -
        // 5 = 28.
        QRect area = tool->rect();
        if (tool->toolButtonStyle() == Qt::ToolButtonTextUnderIcon)
            area.setTop(area.bottom() - fm.height() - (tool->height() - icon.height() - fm.height()) / 2);
        else if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon && icon.isValid())
            area.setLeft(area.left() + icon.width() + kIconTextGap);
        checkContrast(widget, QString(), text, area);
        return;
    }
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    // Buttons that are neither check boxes nor radio buttons are measured as push buttons.
    QStyle::SubElement element = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(widget))
        element = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(widget))
        element = QStyle::SE_RadioButtonContents;
    else if (auto* push = qobject_cast<QPushButton*>(widget); push && push->isFlat())
        option.features |= QStyleOptionButton::Flat;
    const QRect contents = button->style()->subElementRect(element, &option, button);
    if (element == QStyle::SE_PushButtonContents) {
        // In contents 80 px wide, a 16 px icon takes 20 with its gap; beside a 30 px text that
        // leaves 30, half of it on each side, so the text starts 15 + 20 = 35 px in.
        const int iconWidth = option.icon.isNull() ? 0 : option.iconSize.width() + kIconTextGap;
        const int textWidth = fm.horizontalAdvance(text);
        if (iconWidth + textWidth > contents.width())
            fault(widget, QString(), text,
                QStringLiteral("icon and text need %1 px wide, room is %2 px")
                    .arg(iconWidth + textWidth)
                    .arg(contents.width()));
        if (fm.tightBoundingRect(text).height() > contents.height())
            fault(widget, QString(), text,
                QStringLiteral("text needs %1 px high, room is %2 px")
                    .arg(fm.tightBoundingRect(text).height())
                    .arg(contents.height()));
        // Icon and text are centred together.
        const int left = contents.left() + std::max(0, (contents.width() - iconWidth - textWidth) / 2) + iconWidth;
        const QRect area(left, contents.top() + std::max(0, (contents.height() - fm.height()) / 2),
            std::min(textWidth, contents.right() - left + 1), std::min(fm.height(), contents.height()));
        checkContrast(widget, QString(), text, area);
        return;
    }
    // Here the style's contents rectangle already leaves out the box or dot, and the text starts
    // at its left edge.
    const QRect drawn
        = fitText(widget, QString(), text, button->font(), contents, Qt::AlignLeft | Qt::AlignVCenter, false);
    checkContrast(widget, QString(), text, drawn);
}

void FaceChecker::checkMenu(QWidget* widget)
{
    auto* menu = static_cast<QMenu*>(widget);
    // A menu narrower than it asks to be cuts its entries.
    if (menu->width() < menu->sizeHint().width())
        fault(widget, QString(), menu->title(),
            QStringLiteral("menu needs %1 px wide, has %2").arg(menu->sizeHint().width()).arg(menu->width()));
    const QList<QAction*> actions = menu->actions();
    // The number in a report is the place among all the menu's actions, with hidden ones and
    // separators counted.
    for (int i = 0; i < actions.size(); ++i) {
        QAction* action = actions[i];
        if (!action->isVisible() || action->isSeparator())
            continue;
        QStyleOptionMenuItem option;
        MenuOptions::init(menu, &option, action);
        // A tab parts the caption from its shortcut: "Open\tCtrl+O" is measured as "Open".
        const QString text = withoutMnemonic(option.text.section(QLatin1Char('\t'), 0, 0));
        if (text.isEmpty())
            continue;
        const QString what = QStringLiteral("entry %1").arg(i);
        const QRect entry = menu->actionGeometry(action);
        const QFontMetrics fm(option.font);
        // The text lies right of the check and icon column; a sub-menu's
        // arrow takes about the entry's height at the right.
        QRect room = entry.adjusted(option.maxIconWidth, 0, action->menu() ? -entry.height() : 0, 0);
        if (fm.horizontalAdvance(text) > room.width())
            fault(widget, what, text,
                QStringLiteral("text needs %1 px wide, room is %2 px")
                    .arg(fm.horizontalAdvance(text))
                    .arg(room.width()));
        if (fm.tightBoundingRect(text).height() > entry.height())
            fault(widget, what, text,
                QStringLiteral("text needs %1 px high, room is %2 px")
                    .arg(fm.tightBoundingRect(text).height())
                    .arg(entry.height()));
        // An action can be disabled in an enabled menu. The contrast check asks only the widget,
        // so the entry's own state has to be tested here.
        if (action->isEnabled())
            checkContrast(widget, what, text, room);
    }
}

void FaceChecker::checkTabBar(QWidget* widget)
{
    auto* bar = static_cast<QTabBar*>(widget);
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i))
            continue;
        QStyleOptionTab option;
        option.initFrom(bar);
        option.shape = bar->shape();
        option.text = bar->tabText(i);
        option.icon = bar->tabIcon(i);
        option.iconSize = bar->iconSize();
        option.rect = bar->tabRect(i);
        option.documentMode = bar->documentMode();
        if (i == bar->currentIndex())
            option.state |= QStyle::State_Selected;
        // The style takes the size of a button on the tab off the text's room, so a close button
        // narrows it. A hidden one must not be counted.
        if (QWidget* right = bar->tabButton(i, QTabBar::RightSide); right && right->isVisibleTo(bar))
            option.rightButtonSize = right->size();
        if (QWidget* left = bar->tabButton(i, QTabBar::LeftSide); left && left->isVisibleTo(bar))
            option.leftButtonSize = left->size();
        const QRect room = bar->style()->subElementRect(QStyle::SE_TabBarTabText, &option, bar);
        const QString text = withoutMnemonic(option.text);
        const QString what = QStringLiteral("tab %1").arg(i);
        QRect drawn;
        if (bar->elideMode() == Qt::ElideNone) {
            drawn = fitText(widget, what, text, bar->font(), room, Qt::AlignCenter, false);
        } else {
            drawn = room; // the bar elides on purpose
        }
        checkContrast(widget, what, text, drawn);
    }
}

void FaceChecker::checkItemView(QWidget* widget)
{
    auto* view = static_cast<QAbstractItemView*>(widget);
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    auto* tree = qobject_cast<QTreeView*>(widget);
    int seen = 0;
    // Parents whose rows are still to be visited, starting with the invalid index that stands for
    // the root. Lists and tables never add to it, as only a tree has expanded rows.
    std::vector<QModelIndex> pending { QModelIndex() };
    // The limit counts cells wholly within the viewport's height, and it is tested before a row,
    // not within one. With three shown columns, 133 rows make 399, so one more row is checked and
    // the count ends at 402.
    while (!pending.empty() && seen < kMaxItems) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        for (int row = 0; row < model->rowCount(parent) && seen < kMaxItems; ++row) {
            for (int column = 0; column < model->columnCount(parent); ++column) {
                const QModelIndex index = model->index(row, column, parent);
                // Comes before the visibility test, because an expanded row scrolled off the top
                // can still have children in view.
                if (column == 0 && tree && tree->isExpanded(index))
                    pending.push_back(index);
                // Rows scrolled partly out of the viewport are cut by design.
                const QRect rect = view->visualRect(index);
                const QRect viewportRect = view->viewport()->rect();
                if (!rect.isValid() || rect.top() < viewportRect.top() || rect.bottom() > viewportRect.bottom()
                    || !rect.intersects(viewportRect))
                    continue;
                ++seen;
                // The view's defaults go in first and the delegate's set-up after them, so fonts,
                // alignment and colours set on single items win. Both must be done before the
                // style is asked for rectangles, which depend on them.
                QStyleOptionViewItem option;
                option.initFrom(view);
                option.font = view->font();
                option.rect = rect;
                option.decorationSize = view->iconSize().isValid()
                    ? view->iconSize()
                    : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view),
                        view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view));
                option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
                option.textElideMode = view->textElideMode();
                option.state &= ~QStyle::State_MouseOver;
                if (view->selectionModel() && view->selectionModel()->isSelected(index))
                    option.state |= QStyle::State_Selected;
                if (auto* delegate = qobject_cast<QStyledItemDelegate*>(view->itemDelegate(index)))
                    DelegateOptions::init(delegate, &option, index);
                else
                    option.text = index.data(Qt::DisplayRole).toString();
                // A row's check box is a control of its own: its outline
                // stands out from the row as a text does.
                if ((option.features & QStyleOptionViewItem::HasCheckIndicator) && (index.flags() & Qt::ItemIsEnabled)) {
                    const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
                    checkContrast(widget, QStringLiteral("check box (%1, %2)").arg(row).arg(column),
                        option.text, (box & viewportRect).translated(view->viewport()->mapTo(widget, QPoint(0, 0))));
                }
                if (!(option.features & QStyleOptionViewItem::HasDisplay) || option.text.isEmpty())
                    continue;
                // The style draws the text this far inside its rectangle on both sides. A focus
                // margin of 2 gives 3 px a side, so 60 px leave 54 for the text.
                const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
                const QRect room = view->style()
                                       ->subElementRect(QStyle::SE_ItemViewItemText, &option, view)
                                       .adjusted(margin, 0, -margin, 0);
                const QString what = QStringLiteral("item (%1, %2)").arg(row).arg(column);
                QRect drawn;
                if (option.textElideMode == Qt::ElideNone) {
                    drawn = fitText(widget, what, option.text, option.font, room, option.displayAlignment,
                        option.features & QStyleOptionViewItem::WrapText);
                } else {
                    // The view elides on purpose; the line must still fit.
                    const QFontMetrics fm(option.font);
                    if (fm.tightBoundingRect(option.text).height() > room.height())
                        fault(widget, what, option.text,
                            QStringLiteral("text needs %1 px high, room is %2 px")
                                .arg(fm.tightBoundingRect(option.text).height())
                                .arg(room.height()));
                    drawn = QStyle::alignedRect(Qt::LeftToRight, option.displayAlignment,
                        QSize(std::min(fm.horizontalAdvance(option.text), room.width()),
                            std::min(fm.height(), room.height())),
                        room);
                }
                // Single items can be disabled in an enabled view, so this is tested per item. The
                // rectangle is in viewport coordinates and is moved by the viewport's offset, such
                // as a frame or header, to suit the contrast check.
                if (index.flags() & Qt::ItemIsEnabled) {
                    const QWidget* viewport = view->viewport();
                    checkContrast(widget, what, option.text,
                        (drawn & viewportRect).translated(viewport->mapTo(widget, QPoint(0, 0))));
                }
            }
        }
    }
}

void FaceChecker::checkGraphicsTabs(QWidget* widget)
{
    auto* view = static_cast<QGraphicsView*>(widget);
    if (!view->scene())
        return;
    const QList<QGraphicsItem*> items = view->scene()->items();
    for (QGraphicsItem* item : items) {
        auto* tab = dynamic_cast<clientframework::CPanelTabItem*>(item);
        // Scene items of other classes, hidden tabs, tabs without text and those with another
        // layout direction are passed over.
        if (!tab || !tab->isVisible() || tab->text().isEmpty() || tab->layoutDirection() != 0)
            continue;
        const QRectF bounds = tab->boundingRect();
        if (bounds.height() < kTabTextBaseline)
            continue; // a vertical bar shows icons only
        // The selected or hovered face: bold, with the close button showing.
        QFont font = view->scene()->font();
        font.setPixelSize(kTabTextPixelSize);
        font.setBold(true);
        const QFontMetrics fm(font);
        const int left = tab->icon().isNull() ? kTabTextNoIcon : kTabTextWithIcon;
        // The text must end before the close button. In a tab 160 px wide with an icon and no
        // close rectangle yet, the right limit is 132 and the left 47, so the room is 85 px.
        // Without a close button the limit is 158.
        const int right = tab->isClosable()
            ? static_cast<int>(tab->closeRect().isNull() ? bounds.width() - 28 : tab->closeRect().left())
            : static_cast<int>(bounds.width()) - kTabTrailing;
        const QString what = QStringLiteral("tab item");
        const int width = fm.horizontalAdvance(tab->text());
        if (width > right - left)
            fault(widget, what, tab->text(),
                QStringLiteral("bold text needs %1 px wide, room before the close button is %2 px")
                    .arg(width)
                    .arg(right - left));
        // Text is placed by its baseline, so its top lies one ascent above that: with an ascent of
        // 13 it is at 20 - 13 = 7.
        const QRect local(left, kTabTextBaseline - fm.ascent(), std::min(width, right - left), fm.height());
        // Going through the scene to the viewport takes the view's scrolling and scaling into
        // account; the last shift then leads to the widget's own coordinates.
        const QPolygon inView = view->mapFromScene(tab->mapToScene(QRectF(local)));
        checkContrast(
            widget, what, tab->text(), inView.boundingRect().translated(view->viewport()->mapTo(widget, QPoint(0, 0))));
    }
}

} // namespace facecheck
