/*
 * Shows the group and camera tree, and turns icon clicks, menu choices and drags into signals,
 * camera settings or drag data. A mouse press makes the row under it current; the menu and its
 * entries later read the camera from that selection, not from the clicked index. CameraOf leads
 * from a view index through the resource model to the camera object, and yields null for anything
 * else. The private object keeps the menus, the press position and the Choose functions, which
 * write a setting and show a notice when it was saved.
 */
#include "src/Calvia/FW/mainview/MVResourceView.h"

#include <QtCore/QMimeData>
#include <QtCore/QSharedPointer>
#include <QtGui/QCursor>
#include <QtGui/QDrag>
#include <QtGui/QMouseEvent>
#include <QtGui/QPixmap>

#include "platform/Dorvane/EncodeLogicModel.h"
#include "platform/Dorvane/InformationMgr.h"
#include "platform/Glimmet/Action.h"
#include "platform/Glimmet/Menu.h"
#include "platform/Glimmet/TreeViewWithRightPixmapDelegate.h"
#include "platform/orvo7731/ICamera.h"
#include "platform/orvo7731/IElement.h"
#include "src/Calvia/FW/mainview/MVResourceModel.h"
#include "src/Calvia/FW/mainview/MainViewGroupModel.h"
#include "src/Calvia/FW/temperature/rules/HighTempConfigDevCotrl.h"

namespace {


const char* const kStreamIcon = ":/Orvo7731/MainView/Images/MainView/Stream.svg";
const char* const kEditIcon = ":/Orvo7731/MainView/Images/MainView/Edit.svg";
const char* const kCheckedIcon = ":/Glimmet/Menu/Images/Menu/checked.svg";
const char* const kGroupPixmap = ":/Orvo7731/Tree/Images/Public/Control/Tree/Group.svg";
const char* const kCameraPixmap = ":/Orvo7731/Tree/Images/Public/Control/Tree/Camera.svg";

} // namespace

class CMVResourceViewPrivate final : public QObject {
public:
    explicit CMVResourceViewPrivate(CMVResourceView* view)
        : QObject(view)
        , m_pView(view)
    {
    }

    void BuildMenus();
    // The one selected index, or an invalid one when none or several are.
    QModelIndex SingleSelection() const;
    void ShowSaved() const;
    void ChooseStream(orvo7731::ICamera& camera, int streamType) const;
    void ChooseAutoStream(orvo7731::ICamera& camera) const;
    void ChooseMode(orvo7731::ICamera& camera, int mode) const;

    CMVResourceView* m_pView = nullptr;
    // Where the left button went down, in viewport coordinates; startDrag finds the dragged row by
    // it.
    QPoint m_ptPress;
    QSharedPointer<Glimmet::CMenu> m_pCameraMenu;
    QSharedPointer<Glimmet::CAction> m_pModifyName;
    QSharedPointer<Glimmet::CAction> m_pRemoteConfig;
    QSharedPointer<Glimmet::CMenu> m_pModeMenu;
    QSharedPointer<Glimmet::CAction> m_pModeAction;
    QSharedPointer<Glimmet::CActionwithRightIcon> m_pLiveViewMode;
    QSharedPointer<Glimmet::CActionwithRightIcon> m_pTemperatureMode;
    QSharedPointer<Glimmet::CMenu> m_pStreamMenu;
    QSharedPointer<Glimmet::CAction> m_pStreamAction;
    QSharedPointer<Glimmet::CActionwithRightIcon> m_pMainStream;
    QSharedPointer<Glimmet::CActionwithRightIcon> m_pSubStream;
    QSharedPointer<Glimmet::CActionwithRightIcon> m_pAutoStream;
};

void CMVResourceViewPrivate::BuildMenus()
{
    // Called by the constructor and again before the menu opens; the check keeps later calls from
    // building the entries twice.
    if (m_pCameraMenu)
        return;
    CMVResourceView* view = m_pView;
    auto checkEntry = [view](const QString& text) {
        QSharedPointer<Glimmet::CActionwithRightIcon> entry(new Glimmet::CActionwithRightIcon(text, view));
        entry->SetRightIcon(QIcon(QString::fromLatin1(kCheckedIcon)));
        entry->setEnabled(true);
        entry->setCheckable(true);
        return entry;
    };
    // The menus are the view's Qt children as well; the shared pointers go
    // first, in the private object's destruction before the view's.
    m_pCameraMenu.reset(new Glimmet::CMenu(view));

    m_pModeMenu.reset(new Glimmet::CMenu(view));
    m_pModeAction.reset(
        new Glimmet::CAction(QIcon(QString::fromLatin1(kStreamIcon)), CMVResourceView::tr("DisplayMode"), view));
    // setMenu does not take ownership, so the submenu is kept by m_pModeMenu; the same holds for
    // the stream submenu below.
    m_pModeAction->setMenu(m_pModeMenu.data());
    m_pCameraMenu->addAction(m_pModeAction.data());
    m_pLiveViewMode = checkEntry(CMVResourceView::tr("LiveViewMode"));
    m_pTemperatureMode = checkEntry(CMVResourceView::tr("TemperatureModeffuNoeFgTa"));
    m_pModeMenu->addAction(m_pLiveViewMode.data());
    m_pModeMenu->addAction(m_pTemperatureMode.data());

    m_pCameraMenu->addSeparator();

    m_pModifyName.reset(
        new Glimmet::CAction(QIcon(QString::fromLatin1(kEditIcon)), CMVResourceView::tr("ModifyCameraName"), view));
    m_pRemoteConfig.reset(
        new Glimmet::CAction(QIcon(QString::fromLatin1(kEditIcon)), CMVResourceView::tr("RemoteConfiguration"), view));
    m_pModifyName->setEnabled(true);
    m_pRemoteConfig->setEnabled(true);
    m_pCameraMenu->addAction(m_pModifyName.data());
    m_pCameraMenu->addAction(m_pRemoteConfig.data());

    m_pStreamMenu.reset(new Glimmet::CMenu(view));
    m_pStreamAction.reset(
        new Glimmet::CAction(QIcon(QString::fromLatin1(kStreamIcon)), CMVResourceView::tr("Stream"), view));
    m_pStreamAction->setMenu(m_pStreamMenu.data());
    m_pCameraMenu->addAction(m_pStreamAction.data());
    m_pMainStream = checkEntry(CMVResourceView::tr("MainStream"));
    m_pSubStream = checkEntry(CMVResourceView::tr("Sub-stream"));
    m_pAutoStream = checkEntry(CMVResourceView::tr("Auto-switch"));
    m_pStreamMenu->addAction(m_pMainStream.data());
    m_pStreamMenu->addAction(m_pSubStream.data());
    m_pStreamMenu->addAction(m_pAutoStream.data());

    // One slot serves all seven entries and tells them apart by sender(). A new entry must be
    // added both to this list and to the comparisons in onCameraMenuTriggered.
    for (QAction* entry :
        std::initializer_list<QAction*> { m_pLiveViewMode.data(), m_pTemperatureMode.data(), m_pModifyName.data(),
            m_pRemoteConfig.data(), m_pMainStream.data(), m_pSubStream.data(), m_pAutoStream.data() })
        QObject::connect(entry, &QAction::triggered, view, &CMVResourceView::onCameraMenuTriggered);
}

QModelIndex CMVResourceViewPrivate::SingleSelection() const
{
    // Counts indexes, not rows. The two agree because the resource model has a single column; with
    // a second column one selected row could count as two and the menu would not open.
    const QModelIndexList selected
        = m_pView->selectionModel() ? m_pView->selectionModel()->selectedIndexes() : QModelIndexList();
    return selected.size() == 1 ? selected.front() : QModelIndex();
}

void CMVResourceViewPrivate::ShowSaved() const
{
    Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
        CMVResourceView::tr("SavingCompleted;GetTheStreamAgainToTakeEffect"), m_pView, false, false, false, false);
}

void CMVResourceViewPrivate::ChooseAutoStream(orvo7731::ICamera& camera) const
{
    // Already automatic: nothing is sent and no notice appears.
    if (camera.GetPreviewConfig().bAutoStream)
        return;
    if (camera.SetAutoStream(true))
        ShowSaved();
}

void CMVResourceViewPrivate::ChooseStream(orvo7731::ICamera& camera, int streamType) const
{
    const auto config = camera.GetPreviewConfig();
    bool saved = false;
    if (config.bAutoStream) {
        // Both keys go to the service; a refusal of the first keeps the
        // automatic switch and the old type.
        saved = camera.SetAutoStream(false) && camera.SetPreviewStreamType(streamType);
    } else if (config.iStreamType == streamType) {
        return;
    } else {
        saved = camera.SetPreviewStreamType(streamType);
    }
    if (saved)
        ShowSaved();
}

void CMVResourceViewPrivate::ChooseMode(orvo7731::ICamera& camera, int mode) const
{
    if (camera.GetPreviewConfig().iPreviewMode == mode)
        return;
    // For device type 0 the thermometry capability is asked first, whichever mode was chosen. When
    // that query fails, the user gets a notice and the mode stays as it was. Other types go
    // straight to SetPreviewMode.
    if (camera.GetTempDeviceType() == 0) {
        unsigned char capability = 0;
        if (!clientframework::CHighTempConfigDevCotrl::Instance().getThermometryModeCap(
                camera.GetDeviceUserID(), camera.GetChannelNo(), capability)) {
            Dorvane::CInformationMgr::Instance()->ShowInformationAtScreenRightBottom(
                CMVResourceView::tr("DeviceNotSupportedplymmJqB"), nullptr, false, false, false, false);
            return;
        }
    }
    if (camera.SetPreviewMode(mode))
        ShowSaved();
}

CMVResourceView::CMVResourceView(QWidget* parent)
    : Dorvane::CExpandTreeView(parent)
    , d(new CMVResourceViewPrivate(this))
{
    setHeaderHidden(true);
    auto* delegate = new Glimmet::CTreeViewWithRightPixmapDelegate(this);
    setItemDelegate(delegate);
    CloseDefaultContextMenu(true);
    // The right-hand icons show on the row under the mouse.
    setMouseTracking(true);
    // Lets the viewport repaint as the mouse enters and leaves, so the hover icons follow it.
    viewport()->setAttribute(Qt::WA_Hover);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    d->BuildMenus();
    connect(delegate, &Glimmet::CTreeViewWithRightPixmapDelegate::SignalClicked, this, &CMVResourceView::onItemClicked);
}

CMVResourceView::~CMVResourceView() = default;

orvo7731::ICamera* CMVResourceView::CameraOf(const QModelIndex& index) const
{
    auto* resources = qobject_cast<CMVResourceModel*>(model());
    if (!index.isValid() || !resources || !resources->GetGroupModel())
        return nullptr;
    // Column 0 is taken because it stands for the row. The mapping undoes the combined model first
    // and then the filter, since the group model knows only its own indexes.
    const QModelIndex row = resources->MapToGroupModel(index.sibling(index.row(), 0));
    if (!row.isValid())
        return nullptr;
    orvo7731::IElement* element = resources->GetGroupModel()->FindElementByElementIndex(row);
    if (!element || element->GetElementType() != orvo7731::IElement::ELEMENT_TYPE_CAMERA)
        return nullptr;
    // The element type is checked above, yet the cast can still give null, so callers must test
    // the result. The pointer stays owned elsewhere; look it up again rather than keep it.
    return dynamic_cast<orvo7731::ICamera*>(element);
}

void CMVResourceView::onItemClicked(QModelIndex miResIndex, Glimmet::CItemDataRole enumTypeRole)
{
    if (!miResIndex.isValid())
        return;
    const QVariant kind = miResIndex.data(Dorvane::LogicElementKindRole);
    if (!kind.isValid())
        return;
    switch (kind.toInt()) {
    case Dorvane::LogicNodeGroup:
        // Groups answer to the second icon alone; the first one, which opens the menu, works on
        // camera rows.
        if (enumTypeRole == Glimmet::OperationIcon2Role)
            emit signalStartLiveView(miResIndex);
        break;
    case Dorvane::LogicNodeElement:
        if (enumTypeRole == Glimmet::OperationIcon2Role)
            emit signalStartLiveView(miResIndex);
        else if (enumTypeRole == Glimmet::OperationIcon1Role)
            onShowMenu(QCursor::pos());
        break;
    default:
        break;
    }
}

void CMVResourceView::onShowMenu(QPoint ptMenu)
{
    Q_UNUSED(ptMenu); // the menu opens at the cursor
    const QModelIndex selected = d->SingleSelection();
    if (!selected.isValid() || selected.data(Dorvane::LogicElementKindRole).toInt() != Dorvane::LogicNodeElement)
        return;
    orvo7731::ICamera* camera = CameraOf(selected);
    if (!camera)
        return;
    d->BuildMenus();
    const auto config = camera->GetPreviewConfig();
    // The entries are checkable, so a click flips the tick by itself, even when the setting is
    // then refused. Clearing and setting the ticks from the camera's configuration at each opening
    // keeps them true.
    d->m_pMainStream->setChecked(false);
    d->m_pSubStream->setChecked(false);
    d->m_pAutoStream->setChecked(false);
    // The automatic switch outranks the stored type: with bAutoStream set and type 1, only the
    // automatic entry is ticked. A type other than 0 or 1 leaves all three unticked.
    if (config.bAutoStream)
        d->m_pAutoStream->setChecked(true);
    else if (config.iStreamType == 0)
        d->m_pMainStream->setChecked(true);
    else if (config.iStreamType == 1)
        d->m_pSubStream->setChecked(true);
    d->m_pLiveViewMode->setChecked(config.iPreviewMode == 0);
    d->m_pTemperatureMode->setChecked(config.iPreviewMode == 1);
    // High-temperature (two-colour) channels have neither streams, remote
    // configuration nor display modes.
    const bool plain = camera->GetHighTempType() == 0;
    // Only these three entries depend on the channel type; renaming stays available for any
    // camera.
    d->m_pStreamAction->setVisible(plain);
    d->m_pRemoteConfig->setVisible(plain);
    d->m_pModeAction->setVisible(plain);
    // Blocks until the menu closes, and onCameraMenuTriggered runs meanwhile. The camera pointer
    // is not used afterwards; the slot finds the camera anew.
    d->m_pCameraMenu->exec(QCursor::pos());
}

void CMVResourceView::onCameraMenuTriggered()
{
    QObject* entry = sender();
    if (!entry || !selectionModel() || selectionModel()->selectedIndexes().size() >= 2)
        return;
    // At most one index is selected here. With none, this is invalid, and the rename and remote
    // configuration signals below still go out with it, so their receivers must check.
    const QModelIndex selected = d->SingleSelection();
    if (entry == d->m_pModifyName.data()) {
        emit signalMenuModifyName(selected);
        return;
    }
    if (entry == d->m_pRemoteConfig.data()) {
        emit signalRemoteConfig(selected);
        return;
    }
    // The remaining entries change a camera's settings directly, so unlike the two signals above
    // they need a selected camera row.
    if (!selected.isValid() || selected.data(Dorvane::LogicElementKindRole).toInt() != Dorvane::LogicNodeElement)
        return;
    orvo7731::ICamera* camera = CameraOf(selected);
    if (!camera)
        return;
    if (entry == d->m_pAutoStream.data())
        d->ChooseAutoStream(*camera);
    else if (entry == d->m_pMainStream.data())
        d->ChooseStream(*camera, 0);
    else if (entry == d->m_pSubStream.data())
        d->ChooseStream(*camera, 1);
    else if (entry == d->m_pLiveViewMode.data())
        d->ChooseMode(*camera, 0);
    else if (entry == d->m_pTemperatureMode.data())
        d->ChooseMode(*camera, 1);
}

void CMVResourceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        d->m_ptPress = event->pos();
    const QModelIndex under = indexAt(event->pos());
    // Done for any button and before the base class handles the press, so the selection already
    // points at this row when a menu reads it. A press on empty space sets no row here.
    if (under.isValid())
        setCurrentIndex(under);
    Dorvane::CExpandTreeView::mousePressEvent(event);
}

void CMVResourceView::mouseReleaseEvent(QMouseEvent* event)
{
    d->m_ptPress = QPoint();
    Dorvane::CExpandTreeView::mouseReleaseEvent(event);
}

QMimeData* CMVResourceView::CreateDragMimeData(const QModelIndex& node) const
{
    // Returns null for whatever cannot be dragged: an invalid index, a row without a kind, a group
    // without an id or a row without a camera. Otherwise the caller owns the new object.
    if (!qobject_cast<CMVResourceModel*>(model()) || !node.isValid() || !node.data(Dorvane::LogicElementKindRole).isValid())
        return nullptr;
    QString groupGuid;
    QString cameraGuid;
    switch (node.data(Dorvane::LogicElementKindRole).toInt()) {
    case Dorvane::LogicNodeGroup:
        if (!node.data(Dorvane::LogicGroupIdRole).isValid())
            return nullptr;
        groupGuid = node.data(Dorvane::LogicGroupIdRole).toString();
        cameraGuid = QLatin1String(""); // valid and empty: the whole group
        break;
    case Dorvane::LogicNodeElement: {
        orvo7731::ICamera* camera = CameraOf(node);
        if (!camera)
            return nullptr;
        groupGuid = QString::fromStdString(camera->GetGroupID());
        cameraGuid = QString::fromStdString(camera->GetID());
        break;
    }
    default:
        return nullptr;
    }
    auto* mime = new QMimeData;
    // The ids travel as dynamic properties, not as MIME formats, so a drop target must read them
    // with property() and has to be in this process. An empty CameraGUID tells it that a whole
    // group was dropped.
    mime->setProperty("GroupGUID", groupGuid);
    mime->setProperty("CameraGUID", cameraGuid);
    return mime;
}

void CMVResourceView::startDrag(Qt::DropActions supportedActions)
{
    Q_UNUSED(supportedActions);
    if (!qobject_cast<CMVResourceModel*>(model()))
        return;
    // Qt starts a drag only after the mouse has moved some distance, when it may be over another
    // row; the press position still gives the row that was grabbed.
    const QModelIndex node = indexAt(d->m_ptPress);
    // Cleared here too, because a drag normally takes the mouse release, and mouseReleaseEvent
    // would not run.
    d->m_ptPress = QPoint();
    QMimeData* mime = CreateDragMimeData(node);
    if (!mime)
        return;
    const bool group = node.data(Dorvane::LogicElementKindRole).toInt() == Dorvane::LogicNodeGroup;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data. It is created only after the null check, so a row that
    // cannot be dragged leaves nothing to free.
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap(QString::fromLatin1(group ? kGroupPixmap : kCameraPixmap)));
    // Runs until the drop or cancel, and Qt then deletes the drag object. The base startDrag is
    // deliberately not called: after a completed move it can remove the dragged rows from the
    // model, while here the tree must stay as it is.
    drag->exec(Qt::MoveAction);
}
