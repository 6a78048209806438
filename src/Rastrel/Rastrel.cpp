/*
 * Puts the exported recorder in front of a CRecordControler and keeps exceptions from crossing the
 * library boundary. Each forwarding call tests the controller pointer and then hands its arguments
 * on. Apart from isRecording, the calls run inside guarded, which turns an exception into a log
 * line and a neutral result. A start passes its parameters to the controller first and begins only
 * when they are accepted.
 */
#include "src/Rastrel/Rastrel.h"

#include <easylogging++.h>

#include "src/Rastrel/RecordControler.h"

namespace Rastrel {

RawRecordParam::RawRecordParam() = default;
RawRecordParam::~RawRecordParam() = default;
RawRecordParam::RawRecordParam(const RawRecordParam& other) = default;
RawRecordParam::RawRecordParam(RawRecordParam&& other) noexcept = default;
RawRecordParam& RawRecordParam::operator=(const RawRecordParam& other) = default;
RawRecordParam& RawRecordParam::operator=(RawRecordParam&& other) noexcept = default;

RawSnapshotParam::RawSnapshotParam() = default;
RawSnapshotParam::~RawSnapshotParam() = default;
RawSnapshotParam::RawSnapshotParam(const RawSnapshotParam& other) = default;
RawSnapshotParam::RawSnapshotParam(RawSnapshotParam&& other) noexcept = default;
RawSnapshotParam& RawSnapshotParam::operator=(const RawSnapshotParam& other) = default;
RawSnapshotParam& RawSnapshotParam::operator=(RawSnapshotParam&& other) noexcept = default;

namespace {

// No exception leaves an exported function: a failure (an allocation above
// all) is logged and the call ends as one that did nothing.
template <typename F, typename R = decltype(std::declval<F>()())>
R guarded(const char* operation, F f, R failed = R())
{
    try {
        return f();
    } catch (const std::exception& e) {
        // Both handlers fall through to the final return, so the caller gets R(), such as an empty
        // string, or the value it passed as failed.
        LOG(ERROR) << "Failed to " << operation << ". [" << e.what() << "]";
    } catch (...) {
        LOG(ERROR) << "Failed to " << operation << ". [unknown exception]";
    }
    return failed;
}

template <typename F>
void guardedVoid(const char* operation, F f)
{
    // The 0 gives guarded a value type to return, since its failed parameter cannot be void.
    guarded(operation, [&f] {
        f();
        return 0;
    });
}

} // namespace

// A recorder whose controller could not be made does nothing.
CRastrel::CRastrel()
{
    guardedVoid("create recorder", [this] { m_controler = std::make_unique<CRecordControler>(); });
}

// Defined here, where CRecordControler is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
CRastrel::~CRastrel() = default;

void CRastrel::init()
{
    guardedVoid("initialise recorder", [this] {
        if (m_controler)
            m_controler->init();
    });
}

void CRastrel::unInit()
{
    guardedVoid("release recorder", [this] {
        if (m_controler)
            m_controler->unInit();
    });
}

void CRastrel::start(RawRecordParam param)
{
    // Capturing param by reference is enough, because the lambda has run before start returns and
    // setRecordParam keeps its own copy.
    guardedVoid("start recording", [this, &param] {
        if (m_controler && m_controler->setRecordParam(param))
            m_controler->startRecord();
    });
}

void CRastrel::stop()
{
    guardedVoid("stop recording", [this] {
        if (m_controler)
            m_controler->stopRecord();
    });
}

void CRastrel::inputStream(const unsigned char* data, std::uint64_t length)
{
    guardedVoid("take stream input", [this, data, length] {
        if (m_controler)
            m_controler->inputStream(data, length);
    });
}

bool CRastrel::snapshot(RawSnapshotParam param)
{
    return guarded("take snapshot", [this, &param] { return m_controler && m_controler->snapshot(param); }, false);
}

bool CRastrel::isRecording() { return m_controler && m_controler->isRecording(); }

std::string CRastrel::getLastPicturePath()
{
    return guarded("read picture path", [this] { return m_controler ? m_controler->getLastPicturePath() : std::string(); });
}

void setStoragePointer(const std::shared_ptr<el::base::Storage>& storage)
{
    // A null storage leaves the logging storage in use as it is.
    if (storage)
        el::Helpers::setStorage(storage);
}

} // namespace Rastrel
