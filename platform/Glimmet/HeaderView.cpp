/*
 * Extends Qt's header with a check box and a picture in a section, a menu that hides columns, and
 * a layout kept in a file. What a section carries is read from the model's header data when it is
 * painted or clicked, so no copy here can go stale. A press notes the picture it hit and the
 * header's state, and the release needs both to recognise a click or a finished drag. The layout
 * is read back once there are sections, and a menu choice or a release that changed something
 * writes it. One pinning rule serves both the menu and the restore.
 */
#include "platform/Glimmet/HeaderView.h"

#include "platform/Glimmet/ItemDataRole.h"
#include "platform/Glimmet/Menu.h"

#include <QtCore/QDataStream>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QContextMenuEvent>
#include <QtGui/QIcon>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionButton>

namespace Glimmet {

namespace {

constexpr int kCheckBoxMargin = 4;
constexpr int kPixmapSide = 16;
constexpr int kPixmapMargin = 4;

// The state file: a mark, its version, the number of sections it was made
// for, Qt's own header state and a checksum of that state.
constexpr quint32 kStateMagic = 0x47485356; // "GHSV"
// Restoring refuses a file with another version, so this has to change whenever the fields or
// their types do.
constexpr quint16 kStateVersion = 1;
// A header of a few dozen sections saves well under this; anything larger
// is not one of ours.
constexpr qint64 kMaxStateFileSize = 64 * 1024;

} // namespace

CHeaderView::CHeaderView(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
{
    // Receivers on other threads get the state queued.
    qRegisterMetaType<Qt::CheckState>("Qt::CheckState");
    // A QHeaderView created on its own is not clickable by default.
    setSectionsClickable(true);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Carries out a restore that SetSaveStatePath had to put off because the header had no
    // sections yet.
    connect(this, &QHeaderView::sectionCountChanged, this, &CHeaderView::onSectionCountChanged);
}

void CHeaderView::SetSortIndicatorShow(bool show)
{
    setSortIndicatorShown(show);
}

bool CHeaderView::IsSectionCheckable(int logicalIndex) const
{
    return model() && model()->headerData(logicalIndex, orientation(), kHeaderCheckableRole).toBool();
}

Qt::CheckState CHeaderView::SectionCheckState(int logicalIndex) const
{
    if (!model())
        return Qt::Unchecked;
    // A section without check data gives an invalid variant, which converts to 0, that is
    // Qt::Unchecked.
    return static_cast<Qt::CheckState>(model()->headerData(logicalIndex, orientation(), Qt::CheckStateRole).toInt());
}

QRect CHeaderView::pixmapRectIn(const QRect& sectionRect) const
{
    // right() is the last pixel inside, hence the + 1: a section covering x 0 to 99 gets its
    // picture at 80 to 95, which leaves 96 to 99 as the margin.
    return QRect(sectionRect.right() - kPixmapMargin - kPixmapSide + 1, sectionRect.center().y() - kPixmapSide / 2,
        kPixmapSide, kPixmapSide);
}

QRect CHeaderView::SectionPixmapRect(int logicalIndex) const
{
    // The mouse handlers pass on whatever logicalIndexAt gives, which is -1 where there is no
    // section; the empty rectangle then contains no point.
    if (!model() || logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return {};
    if (IconFromRoleValue(model()->headerData(logicalIndex, orientation(), HeaderPixmapRole)).isNull())
        return {};
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), viewport()->height());
    return pixmapRectIn(section);
}

void CHeaderView::paintSection(QPainter* painter, const QRect& sectionRect, int logicalIndex) const
{
    const QIcon picture =
        model() ? IconFromRoleValue(model()->headerData(logicalIndex, orientation(), HeaderPixmapRole)) : QIcon();
    const bool checkable = IsSectionCheckable(logicalIndex);
    if (picture.isNull() && !checkable) {
        QHeaderView::paintSection(painter, sectionRect, logicalIndex);
        return;
    }
    // The whole section gets its background; the title and the sort arrow
    // share what the box (left) and the picture (right) leave.
    painter->save();
    // The index -1 matches no section, so this pass serves the background; the real index follows
    // below with the narrowed rectangle.
    QHeaderView::paintSection(painter, sectionRect, -1);
    painter->restore();
    QRect title = sectionRect;
    QRect pixmapRect;
    if (!picture.isNull()) {
        pixmapRect = pixmapRectIn(sectionRect);
        title.setRight(pixmapRect.left() - kPixmapMargin);
    }
    QStyleOptionButton box;
    if (checkable) {
        const int side = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        box.rect = QRect(sectionRect.left() + kCheckBoxMargin, sectionRect.center().y() - side / 2, side, side);
        box.state = QStyle::State_Enabled;
        switch (SectionCheckState(logicalIndex)) {
        case Qt::Checked:
            box.state |= QStyle::State_On;
            break;
        case Qt::PartiallyChecked:
            box.state |= QStyle::State_NoChange;
            break;
        default:
            box.state |= QStyle::State_Off;
            break;
        }
        // With the section starting at x 0 and an indicator 13 pixels wide, the box covers 4 to 16
        // and the title starts at 21.
        title.setLeft(box.rect.right() + 1 + kCheckBoxMargin);
    }
    painter->save();
    // The same painter goes on to draw the box, the picture and further sections, so whatever the
    // base class changes in it is undone.
    QHeaderView::paintSection(painter, title, logicalIndex);
    painter->restore();
    if (checkable)
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
    if (!picture.isNull())
        picture.paint(painter, pixmapRect);
}

void CHeaderView::mousePressEvent(QMouseEvent* event)
{
    // Taken before the base class sees the press, so the copy shows the header as it was before
    // any drag.
    if (!m_strStateFile.isEmpty())
        m_stateAtPress = saveState();
    m_nPressedPixmapSection = -1;
    const int section = logicalIndexAt(event->pos());
    if (event->button() == Qt::LeftButton && SectionPixmapRect(section).contains(event->pos()))
        m_nPressedPixmapSection = section;
    QHeaderView::mousePressEvent(event);
}

void CHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    const int section = logicalIndexAt(event->pos());
    // A press and a release on the same picture make its click.
    const bool pixmapClicked = event->button() == Qt::LeftButton && section >= 0 &&
        section == m_nPressedPixmapSection && SectionPixmapRect(section).contains(event->pos());
    m_nPressedPixmapSection = -1;
    if (pixmapClicked)
        emit SignalPixmapClicked(section);
    if (event->button() == Qt::LeftButton && section >= 0 && IsSectionCheckable(section)) {
        const Qt::CheckState next = SectionCheckState(section) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        model()->setHeaderData(section, orientation(), next, Qt::CheckStateRole);
        viewport()->update();
        emit SignalHeadClicked(next);
    }
    // Qt puts a dragged section in its new place during this call, so the states can be compared
    // only after it.
    QHeaderView::mouseReleaseEvent(event);
    // A drag of a border or of a section ends with the release.
    if (!m_strStateFile.isEmpty() && !m_stateAtPress.isEmpty() && saveState() != m_stateAtPress)
        SaveStateToFile();
    // An empty copy makes a release without a press of its own skip the comparison.
    m_stateAtPress.clear();
}

// A pinned section cannot be hidden from the column menu, and a restored layout shows it even if
// the file had it hidden.
bool CHeaderView::isSectionPinned(int logicalIndex) const
{
    if (!model())
        return false;
    return IsSectionCheckable(logicalIndex) ||
        model()->headerData(logicalIndex, orientation(), HeaderFixedRole).toBool() ||
        model()->headerData(logicalIndex, orientation(), HeaderAlwaysShownRole).toBool();
}

// With a check box column, Name and Size all shown, Size may go because Name remains. After that
// Name may not, since only the check box column would be left.
bool CHeaderView::CanHideSection(int logicalIndex) const
{
    if (logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex) || isSectionPinned(logicalIndex))
        return false;
    // A check box column alone is no list: some other column stays.
    for (int section = 0; section < count(); ++section) {
        if (section != logicalIndex && !isSectionHidden(section) && !IsSectionCheckable(section))
            return true;
    }
    return false;
}

void CHeaderView::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_bPopMenuEnabled || !model()) {
        QHeaderView::contextMenuEvent(event);
        return;
    }
    // The QPointer is already null if the previous menu closed and deleted itself, and deleting
    // null does nothing.
    delete m_pColumnMenu;
    m_pColumnMenu = new CMenu(this);
    m_pColumnMenu->setAttribute(Qt::WA_DeleteOnClose);
    for (int visual = 0; visual < count(); ++visual) {
        // The entries follow the order on screen, but the action keeps the logical index, which
        // moving columns does not change.
        const int section = logicalIndex(visual);
        const QString title = model()->headerData(section, orientation(), Qt::DisplayRole).toString();
        if (title.isEmpty() || IsSectionCheckable(section) ||
            model()->headerData(section, orientation(), HeaderFixedRole).toBool())
            continue;
        QAction* action = m_pColumnMenu->addAction(title);
        action->setCheckable(true);
        action->setChecked(!isSectionHidden(section));
        // A hidden section stays enabled so that it can be brought back.
        action->setEnabled(isSectionHidden(section) || CanHideSection(section));
        // Connected after setChecked, so filling the menu neither hides a section nor writes the
        // file. The handler asks CanHideSection again because the entries were enabled for the
        // state at the time the menu was built.
        connect(action, &QAction::toggled, this, [this, section](bool shown) {
            if (!shown && !CanHideSection(section))
                return;
            setSectionHidden(section, !shown);
            SaveStateToFile();
        });
    }
    // popup returns at once, so the menu has to live on the heap to outlast this call.
    m_pColumnMenu->popup(event->globalPos());
    event->accept();
}

void CHeaderView::SetSaveStatePath(const QString& folder, const QString& headerName)
{
    // The former path and any waiting restore are dropped first, so an empty folder or name
    // switches saving off.
    m_strStateFile.clear();
    m_bRestorePending = false;
    if (folder.isEmpty() || headerName.isEmpty())
        return;
    m_strStateFile = QDir(folder).filePath(headerName + QStringLiteral(".state"));
    if (count() > 0)
        RestoreStateFromFile();
    else
        m_bRestorePending = true;
}

void CHeaderView::onSectionCountChanged(int /*oldCount*/, int newCount)
{
    if (m_bRestorePending && newCount > 0) {
        // Cleared first, so the file is tried once whatever comes of it, and later changes of the
        // count do not apply it again.
        m_bRestorePending = false;
        RestoreStateFromFile();
    }
}

bool CHeaderView::SaveStateToFile() const
{
    if (m_strStateFile.isEmpty() || count() == 0)
        return false;
    const QByteArray state = saveState();
    QByteArray content;
    {
        QDataStream out(&content, QIODevice::WriteOnly);
        // The fixed version keeps the encoding the same under later Qt releases;
        // RestoreStateFromFile has to set the same one.
        out.setVersion(QDataStream::Qt_5_9);
        out << kStateMagic << kStateVersion << static_cast<quint32>(count()) << state
            << qChecksum(state.constData(), static_cast<uint>(state.size()));
    }
    // QSaveFile does not create missing folders.
    if (!QDir().mkpath(QFileInfo(m_strStateFile).absolutePath()))
        return false;
    // The data goes to a temporary file until commit, so an early return leaves the previous state
    // file as it was.
    QSaveFile file(m_strStateFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return false;
    return file.commit();
}

bool CHeaderView::RestoreStateFromFile()
{
    if (m_strStateFile.isEmpty() || count() == 0)
        return false;
    QFile file(m_strStateFile);
    // The size is checked before readAll, which would otherwise load a file of whatever length
    // into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxStateFileSize)
        return false;
    QDataStream in(file.readAll());
    in.setVersion(QDataStream::Qt_5_9);
    quint32 magic = 0;
    quint16 version = 0;
    quint32 sections = 0;
    QByteArray state;
    quint16 checksum = 0;
    in >> magic >> version >> sections;
    // Checked before the state is read: a layout saved for 8 sections, for example, is refused by
    // a header that now has 9.
    if (in.status() != QDataStream::Ok || magic != kStateMagic || version != kStateVersion ||
        sections != static_cast<quint32>(count()))
        return false;
    in >> state >> checksum;
    // Bytes left over after the checksum also disqualify the file.
    if (in.status() != QDataStream::Ok || !in.atEnd() ||
        checksum != qChecksum(state.constData(), static_cast<uint>(state.size())))
        return false;
    // The sort order belongs to the view that set it, not to the file.
    const int sortSection = sortIndicatorSection();
    const Qt::SortOrder sortOrder = sortIndicatorOrder();
    // Kept for going back, because restoreState can succeed and still leave a number of sections
    // that does not fit.
    const QByteArray before = saveState();
    if (!restoreState(state) || count() != static_cast<int>(sections)) {
        restoreState(before);
        return false;
    }
    setSortIndicator(sortSection, sortOrder);
    // Runs last, because the restored state may hide sections that are pinned now.
    showAllPinnedSections();
    return true;
}

// Shows the pinned sections, then looks for a visible one without a check box. If the file had
// hidden all of those, every section is shown, since the user would otherwise face a list with
// nothing but check boxes.
void CHeaderView::showAllPinnedSections()
{
    bool anyShown = false;
    for (int section = 0; section < count(); ++section) {
        if (isSectionPinned(section))
            setSectionHidden(section, false);
        anyShown = anyShown || (!isSectionHidden(section) && !IsSectionCheckable(section));
    }
    if (!anyShown) {
        for (int section = 0; section < count(); ++section)
            setSectionHidden(section, false);
    }
}

} // namespace Glimmet
