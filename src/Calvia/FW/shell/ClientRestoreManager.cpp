/*
 * Keeps two separate lists: m_readers, filled from the XML file by load() at construction, and
 * m_writers, one record for each live drag frame. Frames enter through registerFrame() and leave
 * through unregisterFrame(); in between, the entry methods keep the tab order and current index of
 * their record up to date. save() writes m_writers alone, so the records read at start never flow
 * back into the file. record() hands out a read record after checking its rectangle against the
 * present screens. Frames and windows are held as QPointers and may turn null while their record
 * still exists.
 */
#include "src/Calvia/FW/shell/ClientRestoreManager.h"

#include <QtCore/QObject>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDesktopWidget>
#include <QtWidgets/QWidget>
#include <QtXml/QDomElement>

#include "platform/Base/CodePage.h"
#include "platform/Glimmet/GenericDS.h"
#include "platform/Harrowin/UserDataPath.h"

namespace clientframework {

const char* const CClientRestoreManager::kFileName = "ClientRestore.xml";

namespace {

const QString kRoot = QStringLiteral("ClientRestoreConfig");
const QString kViews = QStringLiteral("Views");
// Used by save() only; load() takes the children of a "Views" element as tabs without comparing
// their names.
const QString kView = QStringLiteral("View");

QString defaultFilePath()
{
    // QString::fromStdString() expects UTF-8, so the path is converted from the local code page
    // first. The file name is appended without a separator, so the folder has to end with one.
    const std::string folder = Base::LocalToUTF8(harrowin::CUserDataPath::Instance().componentPath());
    return QString::fromStdString(folder) + QString::fromLatin1(CClientRestoreManager::kFileName);
}

int intAttribute(const QDomElement& element, const QString& name, const QString& defaultValue)
{
    // A value that is not a number reads as 0, as an empty one does.
    return Glimmet::CGenericDS::GetAttribute(element, name, defaultValue).toInt();
}

// The geometry of a screen by number; -1 or a number without a screen gives
// the primary screen.
QRect screenGeometry(int screen)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screen >= 0 && screen < screens.size())
        return screens.at(screen)->geometry();
    // Without a primary screen the empty rectangle is returned; it intersects nothing, so record()
    // then moves the window to the origin.
    QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

} // namespace

CClientRestoreManager::CClientRestoreManager() : CClientRestoreManager(defaultFilePath()) {}

CClientRestoreManager::CClientRestoreManager(const QString& filePath) : m_strFilePath(filePath)
{
    load();
}

// Destroying m_writers runs the destructor of each record left, which deletes its drag frame when
// that is a widget without a parent.
CClientRestoreManager::~CClientRestoreManager() = default;

void CClientRestoreManager::registerFrame(QObject* frame, QWidget* window, int windowType)
{
    m_writers.push_back(std::make_unique<CClientWriterProperty>(frame, window, windowType));
}

void CClientRestoreManager::unregisterFrame(QObject* frame)
{
    for (auto it = m_writers.begin(); it != m_writers.end(); ++it) {
        if ((*it)->m_pFrame == frame) {
            // The frame unregisters from its destructor: the record must not
            // delete it a second time.
            (*it)->releaseFrame();
            // The erase invalidates the iterator, so the loop has to end here.
            m_writers.erase(it);
            return;
        }
    }
}

CClientWriterProperty* CClientRestoreManager::writerOf(QObject* frame) const
{
    for (const auto& writer : m_writers) {
        // A record whose frame was destroyed holds null too, so without the test of `frame` a null
        // argument would match it.
        if (frame && writer->m_pFrame == frame)
            return writer.get();
    }
    return nullptr;
}

const CClientWriterProperty* CClientRestoreManager::writerAt(int index) const
{
    return index >= 0 && index < frameCount() ? m_writers.at(index).get() : nullptr;
}

QObject* CClientRestoreManager::findFrame(const QString& name, const QString& parameter) const
{
    const QPair<QString, QString> entry(name, parameter);
    for (const auto& writer : m_writers) {
        // The name and the parameter must both match; the first record that has the pair wins.
        if (writer->m_listEntries.contains(entry))
            return writer->m_pFrame;
    }
    return nullptr;
}

QObject* CClientRestoreManager::frameAt(int index) const
{
    const CClientWriterProperty* writer = writerAt(index);
    return writer ? writer->m_pFrame.data() : nullptr;
}

void CClientRestoreManager::windows(QList<QWidget*>& out) const
{
    // Appends to what the caller's list already holds; a window that has been destroyed comes out
    // as null.
    for (const auto& writer : m_writers)
        out.append(writer->m_pWindow);
}

void CClientRestoreManager::addEntry(QObject* frame, int position, const QString& name, const QString& parameter)
{
    const QPair<QString, QString> entry(name, parameter);
    for (const auto& writer : m_writers) {
        // The pair is removed before it is inserted, so `position` counts in the list without it:
        // with tabs A, B, C, adding A at 2 gives B, C, A.
        writer->m_listEntries.removeOne(entry);
        if (frame && writer->m_pFrame == frame) {
            // The position is clamped to the list: 9 in a list of two tabs becomes 2, which
            // appends, and -3 becomes 0.
            writer->m_listEntries.insert(qBound(0, position, writer->m_listEntries.size()), entry);
            return;
        }
    }
}

void CClientRestoreManager::removeEntry(QObject* frame, const QString& name, const QString& parameter)
{
    if (CClientWriterProperty* writer = writerOf(frame))
        writer->m_listEntries.removeOne(QPair<QString, QString>(name, parameter));
}

void CClientRestoreManager::moveEntry(QObject* frame, int from, int to)
{
    CClientWriterProperty* writer = writerOf(frame);
    if (!writer)
        return;
    // QList::move() needs both indexes inside the list. The current index stays as it is: moving
    // tab 0 of A, B, C to 2 gives B, C, A, and an index of 0 then means B until setCurrentEntry()
    // is called.
    const int count = writer->m_listEntries.size();
    if (from < 0 || to < 0 || from >= count || to >= count)
        return;
    writer->m_listEntries.move(from, to);
}

void CClientRestoreManager::setCurrentEntry(QObject* frame, const QString& name, const QString& parameter)
{
    const QPair<QString, QString> entry(name, parameter);
    for (const auto& writer : m_writers) {
        if (!frame || writer->m_pFrame != frame)
            continue;
        // An empty name and parameter stand for the home panel: -1.
        writer->m_iCurrentIndex =
            name.isEmpty() && parameter.isEmpty() ? -1 : writer->m_listEntries.lastIndexOf(entry);
    }
}

void CClientRestoreManager::load()
{
    m_bLoaded = false;
    Glimmet::CGenericDS ds;
    if (!ds.LoadXML(m_strFilePath))
        return;
    const QDomElement root = ds.GetRoot();
    if (Glimmet::CGenericDS::GetName(root) != kRoot)
        return;
    const int views = Glimmet::CGenericDS::GetChildrenCount(root);
    for (int i = 0; i < views; ++i) {
        const QDomElement element = Glimmet::CGenericDS::GetChild(root, i);
        if (Glimmet::CGenericDS::GetName(element) != kViews)
            continue;
        auto record = std::make_unique<CClientReaderProperty>();
        record->m_iScreen = intAttribute(element, QStringLiteral("Screen"), QStringLiteral("-1"));
        record->m_iCurrentIndex = intAttribute(element, QStringLiteral("CurrentIndex"), QStringLiteral("-1"));
        // A missing attribute takes the default "-1", which is not 0, so the window counts as full
        // screen; only a value that reads as 0 turns it off.
        record->m_bFullScreen = intAttribute(element, QStringLiteral("WindowFullScreen"), QStringLiteral("-1")) != 0;
        record->m_iX = intAttribute(element, QStringLiteral("X"), QStringLiteral("-1"));
        record->m_iY = intAttribute(element, QStringLiteral("Y"), QStringLiteral("-1"));
        record->m_iWidth = intAttribute(element, QStringLiteral("Width"), QString());
        record->m_iHeight = intAttribute(element, QStringLiteral("Height"), QString());
        record->m_iWindowType = intAttribute(element, QStringLiteral("WindowType"), QString());
        // The plain pointer stays valid after the move and while the vector grows, because the
        // record itself lives on the heap.
        CClientReaderProperty* kept = record.get();
        m_readers.push_back(std::move(record));
        const int frames = Glimmet::CGenericDS::GetChildrenCount(element);
        for (int j = 0; j < frames; ++j) {
            const QDomElement view = Glimmet::CGenericDS::GetChild(element, j);
            const QString name = Glimmet::CGenericDS::GetAttribute(view, QStringLiteral("FrameID"), QString());
            // A tab without a FrameID ends the reading and the file counts as not loaded, although
            // the records gathered so far, this window's included, stay in m_readers.
            if (name.isEmpty()) {
                m_bLoaded = false;
                return;
            }
            kept->m_listFrames.append(
                {name, Glimmet::CGenericDS::GetAttribute(view, QStringLiteral("PluginPID"), QString())});
            // Set by the first tab read, so a file that lists windows but no tabs leaves
            // isLoaded() false.
            m_bLoaded = true;
        }
    }
}

CClientReaderProperty* CClientRestoreManager::record(int index)
{
    if (index < 0 || index >= recordCount())
        return nullptr;
    CClientReaderProperty* r = m_readers.at(index).get();
    const QRect rect(r->m_iX, r->m_iY, r->m_iWidth, r->m_iHeight);
    // An 800 wide window saved at X 2000 on a 1920 wide screen starting at 0 covers 2000 to 2799
    // and misses it, so it goes to the origin. A zero width and height never intersect either. The
    // stored record itself is changed, so later calls see the new position.
    if (!rect.intersects(screenGeometry(r->m_iScreen))) {
        r->m_iX = 0;
        r->m_iY = 0;
        r->m_iScreen = 0;
    }
    return r;
}

void CClientRestoreManager::save()
{
    Glimmet::CGenericDS ds;
    QDomElement root = ds.CreateASRoot(kRoot);
    // Leaving here keeps the file on disk as it was.
    if (root.isNull())
        return;
    for (const auto& writer : m_writers) {
        QDomElement views = ds.CreateChild(root, kViews);
        QWidget* window = writer->m_pWindow;
        // A destroyed window is still written, with screen -1, position 0,0 and size 0, so its
        // tabs are kept.
        const int screen = window ? QApplication::desktop()->screenNumber(window) : -1;
        // Maximized and full screen are stored as the same flag, so the file cannot tell them
        // apart. Position and size are the current ones, not those of the normal state.
        const bool full = window && (window->isFullScreen() || window->isMaximized());
        const QPoint pos = window ? window->pos() : QPoint();
        ds.SetAttribute(views, QStringLiteral("Screen"), QString::number(screen));
        ds.SetAttribute(views, QStringLiteral("CurrentIndex"), QString::number(writer->m_iCurrentIndex));
        ds.SetAttribute(views, QStringLiteral("WindowFullScreen"), full ? "1" : "0");
        ds.SetAttribute(views, QStringLiteral("X"), QString::number(pos.x()));
        ds.SetAttribute(views, QStringLiteral("Y"), QString::number(pos.y()));
        ds.SetAttribute(views, QStringLiteral("Width"), QString::number(window ? window->width() : 0));
        ds.SetAttribute(views, QStringLiteral("Height"), QString::number(window ? window->height() : 0));
        ds.SetAttribute(views, QStringLiteral("WindowType"), QString::number(writer->m_iWindowType));
        for (const auto& entry : writer->m_listEntries) {
            QDomElement view = ds.CreateChild(views, kView);
            ds.SetAttribute(view, QStringLiteral("FrameID"), entry.first);
            ds.SetAttribute(view, QStringLiteral("PluginPID"), entry.second);
        }
    }
    ds.SaveXML(m_strFilePath);
}

} // namespace clientframework
