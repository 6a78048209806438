/*
 * Turns the frames of one camera stream into raw video files and pictures. Stream bytes go to the
 * parser, which hands complete frames to onFrame; that keeps them in the history and, during a
 * recording, posts them to the record worker. There they gather into batches of one stream second,
 * are thinned to the requested rate and appended through storage until a stop or a limit closes
 * the file. Input has an effect only after init, and each start needs a setRecordParam before it.
 * Pictures pair a player snapshot with a history frame of the same second.
 */
#include "src/Rastrel/RecordControler.h"

#include <cstring>
#include <ctime>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <easylogging++.h>

#include "platform/Base/CodePage.h"
#include "platform/Sirrow/PlayRealStream.h"
#include "src/Rastrel/BackgroundWorker.h"
#include "src/Rastrel/RecorderUtil.h"
#include "src/Rastrel/StreamParser.h"

namespace Rastrel {

namespace {

constexpr std::uint32_t kStreamMagic = 0x70827773;
constexpr int kHistoryFrames = 200;
// Upper bound for both the requested rate and the stream's own rate.
constexpr int kMaxFps = 120;
// Bounds the history search in makePicture, so a snapshot whose second is not in the history ends
// in a failure instead of an endless search.
constexpr int kMaxSnapshotReads = 1000;
// Recorded frames waiting for the record worker: a few seconds of a large
// stream. A disk slower than the stream then costs whole frames, counted,
// instead of unbounded memory.
constexpr std::uint64_t kMaxQueuedBytes = 128ull << 20;

QString timeText() { return localTimeText(); }

// The folder (created when missing) followed by the name, as given.
QString preparePath(const QString& folder, const QString& name)
{
    if (!folder.isEmpty() && !QDir(folder).exists())
        QDir().mkpath(folder);
    // No separator is added: "rec/" and "a.rv" give "rec/a.rv", while "rec" would give "reca.rv".
    return folder + name;
}

std::string localText(const QString& path) { return Base::UTF8ToLocal(path.toStdString()); }

} // namespace

CRecordControler::CRecordControler() : QObject(nullptr), m_storage(std::make_unique<COfflineStorage>(this))
{
    // Paired with the release at the end of the destructor.
    cplusplusx::RecordWorker().acquire();
}

CRecordControler::~CRecordControler()
{
    // A recording still running is finished, so that nothing recorded is
    // lost; then every task that uses this object has run before it goes.
    if (m_recording.load())
        stopRecord();
    std::shared_ptr<StreamParser> parser;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        parser = m_parser;
    }
    if (parser)
        parser->detach();
    // The general worker is drained first, because onFrame running there posts to the record
    // worker. Neither drain may run under m_mutex, since the tasks being waited for lock it.
    cplusplusx::GeneralWorker().drain();
    cplusplusx::RecordWorker().drain();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_parser.reset();
        m_history.reset();
    }
    parser.reset(); // gives back the parser's use of the general worker
    m_storage.reset();
    cplusplusx::RecordWorker().release();
}

void CRecordControler::waitIdle()
{
    // The order matters: parsing on the general worker can still post frames to the record worker,
    // and the second drain then covers those too.
    cplusplusx::GeneralWorker().drain();
    cplusplusx::RecordWorker().drain();
}

void CRecordControler::setHistoryMaxBytes(std::uint64_t bytes)
{
    // The stored value serves a history that a later init creates; one that exists already is
    // changed directly below.
    m_historyBytes.store(bytes);
    if (const auto h = history())
        h->setMaxBytes(bytes);
}

std::uint64_t CRecordControler::droppedStreamFrames()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_parser ? m_parser->droppedFrames() : 0;
}

void CRecordControler::finishWith(RecordSession& session, std::int32_t code, const std::string& path)
{
    // The exchange lets the first result win. After a close reported as FreeSpaceLow, the
    // RecordFinished that the later flush offers is dropped here.
    if (!session.reported.exchange(true))
        callBack(session.param, code, path);
}

std::shared_ptr<FrameInfoBuffer> CRecordControler::history()
{
    // Returns a shared copy, so the caller can go on using the buffer outside the lock even if
    // unInit drops the member meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_history;
}

void CRecordControler::init()
{
    std::shared_future<void> release;
    {
        // Only the future is copied under the lock. Waiting with m_mutex held would deadlock,
        // because the release task locks it as well.
        std::lock_guard<std::mutex> lock(m_mutex);
        release = m_release;
    }
    // A release posted by unInit runs first, so this init builds a new parser
    // and history instead of reusing ones about to go.
    if (release.valid())
        release.wait();

    std::shared_ptr<StreamParser> parser;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = {};
        // A second init without an unInit keeps the parser and the history object, and only
        // empties the history.
        if (!m_parser)
            m_parser = StreamParser::create([this](const FrameInfo& f) { onFrame(f); }, cplusplusx::GeneralWorker());
        parser = m_parser;
        if (!m_history)
            m_history = std::make_shared<FrameInfoBuffer>(kHistoryFrames, m_historyBytes.load());
        m_history->clear();
    }
    auto& general = cplusplusx::GeneralWorker();
    // The tasks hold the parser by shared pointer, so it lives until they have run even if the
    // member is released before that.
    general.post([parser] { parser->setMagic(kStreamMagic); });
    general.post([parser] { parser->reset(); });
    parser->arm();
    // The batch belongs to the record worker, so it is emptied there and not on this thread.
    cplusplusx::RecordWorker().post([this] { m_batch.clear(); });
    // -1 means not known yet; onFrame takes the rate from the next frame it sees while recording.
    m_streamFrameRate.store(-1);
}

void CRecordControler::unInit()
{
    // Shared with the task, because unInit returns without waiting and the promise must outlive
    // this call. The next init waits on its future.
    auto done = std::make_shared<std::promise<void>>();
    std::shared_future<void> f = done->get_future().share();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_release = f;
    }
    const bool posted = cplusplusx::RecordWorker().post([this, done] {
        std::shared_ptr<StreamParser> parser;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            parser.swap(m_parser);
            m_history.reset();
        }
        // Parse tasks still queued reach the parser only while it lives;
        // detached, it delivers nothing more.
        if (parser)
            parser->detach();
        parser.reset();
        done->set_value();
    });
    // A refused task will not run, so the promise is fulfilled here and the next init does not
    // wait for it.
    if (!posted)
        done->set_value();
}

bool CRecordControler::setRecordParam(const RawRecordParam& param)
{
    // The lower bound also protects the division below from a zero rate.
    if (param.fps < 1 || param.fps > kMaxFps) {
        LOG(ERROR) << "Failed to start recording, frame rate out of range. [" << param.fps << "]";
        callBack(param, FrameRateMismatch, std::string());
        return false;
    }
    auto session = std::make_shared<RecordSession>();
    session->param = param;
    // Whole milliseconds between stored frames, rounded down: 25 fps gives 40, 30 fps gives 33,
    // 120 fps gives 8.
    session->frameInterval = 1000 / param.fps;
    // Replaces parameters that no start has used yet.
    m_pending = std::move(session);
    return true;
}

void CRecordControler::callBack(const RawRecordParam& param, std::int32_t code, const std::string& path)
{
    if (!param.callback)
        return;
    // The size counts the terminating NUL: a path of 20 bytes is reported as 21, an empty one as
    // 0.
    param.callback(code, path.c_str(), path.empty() ? 0 : static_cast<std::int32_t>(path.size() + 1),
                   param.userData);
}

void CRecordControler::startRecord()
{
    // Moving the session out means one accepted setRecordParam serves one start; a second start
    // without new parameters returns below.
    SessionPtr session = std::move(m_pending);
    if (!session || session->param.userId < 0)
        return;
    const QString folder = QString::fromUtf8(session->param.saveDir.c_str());
    session->path = preparePath(folder, "TR_" + timeText() + ".rv");
    session->pathText = localText(session->path);
    if (!hasFreeSpace(session->path, kMinFreeBytes)) {
        callBack(session->param, FreeSpaceLow, std::string());
        return;
    }
    session->pictureInfo = std::make_unique<OFFLINE_PIC_INFO_V2>();
    // Zeroed first, so that a field the device capture leaves alone reads as zero and not as
    // garbage.
    std::memset(session->pictureInfo.get(), 0, sizeof(OFFLINE_PIC_INFO_V2));
    {
        // Only an accepted start replaces the recording whose path a later
        // stop remakes the cover picture of.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_session = session;
    }
    // The stream given before the start is parsed first, so that no frame
    // the camera sent before it is in the file, however far the parser lags
    // behind (the stop does the same for the frames sent before it).
    cplusplusx::GeneralWorker().drain();
    // Set after m_session, because onFrame tests this flag before it reads the session; the other
    // order could put a frame into the previous recording.
    m_recording.store(true);
    LOG(INFO) << "Recording started. [" << session->pathText << "][" << session->param.fps << "]";
    // The device is queried on the record worker and not on the host's thread; the captured
    // session keeps the target structures alive until then.
    cplusplusx::RecordWorker().post([session] {
        fillDeviceParams(*session->pictureInfo, session->param.userId, session->param.channel,
                         session->pictureData);
    });
}

void CRecordControler::stopRecord()
{
    SessionPtr session;
    {
        // m_session stays set after a stop, so stopping again posts another flush and remakes the
        // cover picture.
        std::lock_guard<std::mutex> lock(m_mutex);
        session = m_session;
    }
    // The stream given before the stop is parsed first, so that every
    // frame the camera sent until now is in the file, however far the
    // parser lags behind. (On the parser's own thread nothing is pending.)
    if (m_recording.load())
        cplusplusx::GeneralWorker().drain();
    // Cleared only after the drain: onFrame ignores frames once the flag is off, so clearing it
    // earlier would lose those still being parsed.
    m_recording.store(false);
    if (!session)
        return;
    stopSession(session);
}

void CRecordControler::stopSession(const SessionPtr& session)
{
    auto& worker = cplusplusx::RecordWorker();
    // An empty frame with a false flag is the flush mark for collectFrame. It is queued behind the
    // frames already posted and ahead of the cover picture, so the last partial batch is written
    // first.
    worker.post([this, session] { collectFrame(FrameInfo(), false, session); });
    worker.post([this, session] { makeCoverPicture(session); });
}

void CRecordControler::inputStream(const unsigned char* data, std::uint64_t length)
{
    if (!data || length == 0)
        return;
    // The parser is used outside the lock, so that feeding it does not block onFrame, which needs
    // m_mutex.
    std::shared_ptr<StreamParser> parser;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        parser = m_parser;
    }
    if (!parser)
        return;
    parser->inputStream(data, length);
}

void CRecordControler::onFrame(const FrameInfo& frame)
{
    // Frames enter the history whether or not a recording runs, because snapshots are matched
    // against it.
    if (const auto h = history())
        h->put(frame);
    if (!m_recording.load() || !frame.header)
        return;
    SessionPtr session;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        session = m_session;
    }
    if (!session)
        return;
    std::int32_t rate = m_streamFrameRate.load();
    // The first frame seen while recording fixes the rate for this and later recordings, until
    // init resets it.
    if (rate == -1) {
        rate = frame.header->FrameRate;
        m_streamFrameRate.store(rate);
    }
    // Frames are only thinned, not repeated, so a 25 fps stream cannot serve a request for 30. The
    // exchange makes the warning and the result come once, though more frames may follow.
    if (rate < session->param.fps || rate > kMaxFps) {
        if (m_recording.exchange(false)) {
            LOG(WARNING) << "Recording stopped, stream frame rate does not fit. [" << rate << "]["
                         << session->param.fps << "]";
            finishWith(*session, FrameRateMismatch, std::string());
        }
        return;
    }
    // Batches are sized by a single rate, so a change ends the recording; the frame with the new
    // rate is not stored.
    if (frame.header->FrameRate != rate) {
        stopRecord();
        return;
    }
    const std::uint64_t bytes = frame.payload ? frame.payload->size() : 0;
    // With 127 MiB waiting, a frame of 2 MiB is dropped, while one of 1 MiB reaches the bound
    // exactly and is queued.
    if (m_queuedBytes.load() + bytes > kMaxQueuedBytes) {
        m_overloadDrops.fetch_add(1);
        // The exchange logs an overload once when it begins, and the one further down logs once
        // when it is over.
        if (!m_overloaded.exchange(true))
            LOG(WARNING) << "Recorder cannot keep up with the stream, dropping frames. [" << m_queuedBytes.load()
                         << "]";
        return;
    }
    if (m_overloaded.exchange(false))
        LOG(INFO) << "Recorder keeps up again. [" << m_overloadDrops.load() << "]";
    // Added before the post, because the task may run and subtract at once; the unsigned count
    // would otherwise wrap below zero and look like an overload. A refused post takes the bytes
    // back.
    m_queuedBytes.fetch_add(bytes);
    if (!cplusplusx::RecordWorker().post([this, frame, session, bytes] {
            m_queuedBytes.fetch_sub(bytes);
            collectFrame(frame, true, session);
        }))
        m_queuedBytes.fetch_sub(bytes);
}

void CRecordControler::collectFrame(const FrameInfo& frame, bool recordingWhenPosted, const SessionPtr& session)
{
    if (frame.header && !recordingWhenPosted)
        return;
    const std::int32_t rate = m_streamFrameRate.load();
    const bool flush = !frame.header && !recordingWhenPosted;
    if (flush && rate <= 0) {
        // No frame was recorded since init: nothing is batched, and a file
        // still open is closed all the same.
        writeFrame(FrameInfo(), false, session);
        finishWith(*session, RecordFinished, std::string());
        return;
    }
    // When an init has reset the rate to -1, even an empty batch counts as larger, so a frame
    // queued before that init is not batched.
    if (static_cast<std::int64_t>(m_batch.size()) > rate)
        return;
    m_batch.push_back({recordingWhenPosted, frame});
    if (!recordingWhenPosted) {
        // A flush fills the batch up to a full second. At rate 25 with 10 frames waiting, the
        // flush mark is the 11th entry and 14 closing entries follow. Without them the size would
        // not reach the rate and the 10 frames would stay unwritten.
        while (static_cast<std::int64_t>(m_batch.size()) < rate)
            m_batch.push_back({false, FrameInfo()});
    }
    if (static_cast<std::int64_t>(m_batch.size()) == rate) {
        std::vector<BatchEntry> batch;
        // Swapping leaves m_batch empty for the next second before any writing begins.
        batch.swap(m_batch);
        writeBatch(std::move(batch), session);
    }
    // A recording that stored no frame has no file to close; its start
    // still gets its result.
    if (flush)
        finishWith(*session, RecordFinished, std::string());
}

void CRecordControler::writeBatch(std::vector<BatchEntry> batch, const SessionPtr& session)
{
    if (batch.empty())
        return;
    const std::int32_t fps = session->param.fps;
    const std::int64_t rate = m_streamFrameRate.load();
    std::vector<BatchEntry> picks;
    for (std::int32_t i = 1; i <= fps; ++i) {
        // Spreads fps picks evenly over the second, counting entries from 1: rate 25 and fps 10
        // give 2, 5, 7, 10, 12, 15, 17, 20, 22, 25. The last pick is entry number rate, which in a
        // flushed batch is a closing one, so thinning cannot lose the close.
        const std::int64_t n = (static_cast<std::int64_t>(i) * rate) / fps;
        if (n < 1 || n > static_cast<std::int64_t>(batch.size()))
            continue;
        BatchEntry entry = batch[static_cast<std::size_t>(n - 1)];
        if (entry.frame.header) {
            // The stored frames carry the stored rate. A copy of the header
            // is changed, so the history keeps the stream's own header.
            auto header = std::make_shared<FRAME_PAYLOAD_HEADER>(*entry.frame.header);
            header->FrameRate = fps;
            entry.frame.header = std::move(header);
        }
        picks.push_back(std::move(entry));
    }
    // Runs of recorded frames go to storage in one call each; the entries
    // that close the file go one by one.
    for (std::size_t i = 0; i < picks.size();) {
        // Once closing is set, the rest of the batch takes this path, and writeFrame treats each
        // entry as a close instead of storing it.
        if (session->closing || !picks[i].recording || !picks[i].frame.header) {
            writeFrame(picks[i].frame, picks[i].recording, session);
            ++i;
            continue;
        }
        std::vector<FrameInfo> run;
        for (std::size_t j = i; j < picks.size() && picks[j].recording && picks[j].frame.header; ++j)
            run.push_back(picks[j].frame);
        bool fileFull = false;
        run.resize(framesWithinLimits(run, session, fileFull));
        // Advances only by the frames kept. The run can be empty when the file is already full;
        // writeFrames then sets closing, so the next pass takes the branch above and the loop
        // still moves on.
        i += run.size();
        writeFrames(run, session, fileFull);
    }
}

std::size_t CRecordControler::framesWithinLimits(const std::vector<FrameInfo>& frames, const SessionPtr& session,
                                                 bool& fileFull)
{
    // What the limits would find after each frame, were each frame written
    // and checked on its own.
    fileFull = false;
    std::uint64_t size = 0;
    // While this session's file is open, storage supplies its size; otherwise the size on disk is
    // used, or 0 for a file that does not exist yet.
    if (m_storage->isOpen() && m_fileSession == session) {
        size = m_storage->openFileBytes();
    } else {
        const QFileInfo file(session->path);
        size = file.exists() ? static_cast<std::uint64_t>(file.size()) : 0;
    }
    const std::uint64_t sizeLimit = m_fileSizeLimit.load();
    std::uint64_t available = 0;
    const bool known = availableBytes(session->path, available);
    std::uint64_t written = 0;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        // The file head is counted once, with the frame that starts an empty file.
        const std::uint64_t bytes =
            (size == 0 ? OFFLINE_VIDEO_HEAD_SIZE : 0) + OFFLINE_VIDEO_FRAME_HEADERS_SIZE + frames[k].payload->size();
        // A file's first frame is always stored: a file holds at least one.
        if (size > 0 && size + bytes > sizeLimit) {
            fileFull = true;
            return k;
        }
        size += bytes;
        written += bytes;
        // Free space was read once, so the bytes planned so far are taken off it. With 10 MiB
        // above the minimum and frames of 4 MiB, the third leaves 2 MiB too little and is the last
        // one kept. Testing available < written first stops the unsigned difference from wrapping.
        // When the space is unknown, one frame is passed at a time, so writeFrames checks after
        // each.
        if (!known || available < written || available - written < kMinFreeBytes)
            return k + 1;
    }
    return frames.size();
}

void CRecordControler::writeFailed(const SessionPtr& session)
{
    // The file has been finished with the frames written before the
    // failure (or removed when it held none); the host learns which.
    const bool kept = m_storage->lastFailure() == COfflineStorage::Failure::FileKept;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The host may have started another recording by now; its flag must stay on.
        if (m_session == session)
            m_recording.store(false);
    }
    stopSession(session);
    // The flush just posted waits behind the task running now, so WriteFailed is offered before
    // the flush's RecordFinished.
    finishWith(*session, WriteFailed, kept ? session->pathText : std::string());
    // Makes the entries left in the batch close the file instead of adding to it.
    session->closing = true;
}

void CRecordControler::writeFrame(const FrameInfo& frame, bool recordingFlag, const SessionPtr& session)
{
    const bool close = session->closing || !recordingFlag;
    if (!close) {
        writeFrames({frame}, session);
        return;
    }
    m_fileSession = session;
    if (!m_storage->writeRecordFrame(frame, session->pathText.c_str(), true))
        writeFailed(session);
}

void CRecordControler::writeFrames(const std::vector<FrameInfo>& frames, const SessionPtr& session, bool fileFull)
{
    // Set before the storage call, because storage calls back into notifyRecordFinished,
    // frameTimeOffset and copyPictureInfo, which find their recording through this member.
    m_fileSession = session;
    if (!m_storage->writeRecordFrames(frames, session->pathText.c_str())) {
        writeFailed(session);
        return;
    }
    bool stop = false;
    if (fileFull || static_cast<std::uint64_t>(QFileInfo(session->path).size()) > m_fileSizeLimit.load()) {
        session->stopReason = RecordSizeLimit;
        stop = true;
    }
    // Checked after the size limit, so FreeSpaceLow is the reason reported when both apply.
    if (!hasFreeSpace(session->path, kMinFreeBytes)) {
        session->stopReason = FreeSpaceLow;
        stop = true;
    }
    if (stop) {
        // The file is not closed here: the next closing entry does that, either one left in this
        // batch or the flush that stopSession posts. stopReason keeps the cause until storage
        // reports the close.
        session->closing = true;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_session == session)
                m_recording.store(false);
        }
        stopSession(session);
    }
}

void CRecordControler::notifyRecordFinished()
{
    const SessionPtr session = m_fileSession;
    if (!session)
        return;
    LOG(INFO) << "Recording finished. [" << session->pathText << "][" << session->stopReason << "]";
    // Passes on the limit that writeFrames recorded, or RecordFinished when no limit was met.
    finishWith(*session, session->stopReason, session->pathText);
    session->stopReason = RecordFinished;
}

std::int32_t CRecordControler::frameTimeOffset(std::int32_t count) const
{
    const SessionPtr session = m_fileSession;
    // With an interval of 33 ms, frame count 10 gives 330; without a session the offset is 0.
    return session ? session->frameInterval * count : 0;
}

void CRecordControler::fillPictureInfo(OFFLINE_PIC_INFO_V2& info, const FrameInfo& frame, const DeviceIds& ids,
                                       KeepAlive& keep)
{
    fillDeviceParams(info, ids.userId, ids.channel, keep);
    applyFrameParams(info, ids.userId, ids.channel, frame);
}

void CRecordControler::copyPictureInfo(OFFLINE_PIC_INFO_V2& info, const FrameInfo& /*frame*/)
{
    const SessionPtr session = m_fileSession;
    if (!session)
        return;
    // Reuses the device data captured at the start, so the device is not queried for it again; the
    // values that depend on a frame are then applied from the history's current frame, not from
    // the one passed in.
    if (session->pictureInfo)
        std::memcpy(&info, session->pictureInfo.get(), sizeof(OFFLINE_PIC_INFO_V2));
    FrameInfo current;
    if (const auto h = history())
        current = h->current();
    applyFrameParams(info, session->param.userId, session->param.channel, current);
}

void CRecordControler::makeCoverPicture(const SessionPtr& session)
{
    if (session->path.isEmpty())
        return;
    QString cover = session->path;
    // The cover takes the video's name, so TR_x.rv gets TR_x.jpeg. Its outcome is not passed to
    // the host.
    cover.replace(".rv", ".jpeg", Qt::CaseSensitive);
    const DeviceIds ids{session->param.userId, session->param.channel};
    makePicture(session->param.snapshotOption, session->param.playerText1, session->param.playerText2, ids, cover);
}

bool CRecordControler::makePicture(int option, const std::string& text1, const std::string& text2,
                                   const DeviceIds& ids, const QString& picturePath)
{
    Sirrow::CPlayRealStream stream(true, true);
    Sirrow::SnapshotParam param;
    param.camera = text1;
    param.folder = text2;
    param.format = 0;
    // The file information is read right after the Snapshot call, so the request is made with wait
    // set.
    param.wait = true;
    stream.Snapshot(param, option);
    const Sirrow::PictureFileInfo file = stream.GetLastSnapshotFileInfo();
    const std::tm when = unpackDeviceTime(file.captureTime);

    FrameInfo match;
    if (const auto h = history()) {
        for (int i = 0; i < kMaxSnapshotReads; ++i) {
            const FrameInfo f = h->next();
            // A read without a header still counts towards the limit, so the loop ends even on an
            // empty history.
            if (!f.header)
                continue;
            const OFFLINE_SYSTEMTIME& t = f.header->SysTime;
            // Takes the first frame with the picture's hour, minute and second. Many frames can
            // share that second, and the date is not compared.
            if (t.wHour == when.tm_hour && t.wMinute == when.tm_min && t.wSecond == when.tm_sec) {
                match = f;
                break;
            }
        }
    }
    if (!match.header) {
        LOG(WARNING) << "Failed to make picture, no frame of its second. [" << picturePath.toStdString() << "]";
        return false;
    }
    // The player's path is in the local code page, while Qt is given UTF-8.
    QFile jpegFile(QString::fromStdString(Base::LocalToUTF8(file.path)));
    if (file.path.empty() || !jpegFile.open(QIODevice::ReadOnly))
        return false;
    const QByteArray jpeg = jpegFile.readAll();
    jpegFile.close();
    // The player's own file is only an intermediate: its bytes are in memory now and go into the
    // picture that storage writes.
    jpegFile.remove();
    // The length read bounds the length the player reported.
    const std::int32_t length = static_cast<std::int32_t>(std::min<qint64>(jpeg.size(), file.length));
    return m_storage->writePicture(match, reinterpret_cast<const unsigned char*>(jpeg.constData()), length,
                                   localText(picturePath).c_str(), ids);
}

bool CRecordControler::snapshot(const RawSnapshotParam& param)
{
    const QString path = preparePath(QString::fromUtf8(param.saveDir.c_str()), "IR_" + timeText() + ".jpeg");
    const std::string pathText = localText(path);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Stored before the picture is made, so getLastPicturePath gives the path of the latest
        // attempt, even one that failed.
        m_picturePathText = pathText;
    }
    const auto report = [&param](std::int32_t code, const std::string& p) {
        if (param.callback)
            param.callback(code, p.c_str(), p.empty() ? 0 : static_cast<std::int32_t>(p.size() + 1), param.userData);
    };
    if (!hasFreeSpace(path, kMinFreeBytes)) {
        report(FreeSpaceLow, std::string());
        return false;
    }
    const DeviceIds ids{param.userId, param.channel};
    // A picture that could not be made is reported by the return value alone; the callback is not
    // called.
    if (!makePicture(param.snapshotOption, param.playerText1, param.playerText2, ids, path))
        return false;
    report(SnapshotWritten, pathText);
    return true;
}

std::string CRecordControler::getLastPicturePath()
{
    // The string is copied under the lock, since a snapshot on another thread could be replacing
    // it.
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_picturePathText;
}

} // namespace Rastrel
