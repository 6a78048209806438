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

CRastrel::CRastrel() : m_controler(std::make_unique<CRecordControler>()) {}

CRastrel::~CRastrel() = default;

void CRastrel::init() { m_controler->init(); }

void CRastrel::unInit() { m_controler->unInit(); }

void CRastrel::start(RawRecordParam param)
{
    if (m_controler->setRecordParam(param))
        m_controler->startRecord();
}

void CRastrel::stop() { m_controler->stopRecord(); }

void CRastrel::inputStream(const unsigned char* data, std::uint64_t length) { m_controler->inputStream(data, length); }

bool CRastrel::snapshot(RawSnapshotParam param) { return m_controler->snapshot(param); }

bool CRastrel::isRecording() { return m_controler->isRecording(); }

std::string CRastrel::getLastPicturePath() { return m_controler->getLastPicturePath(); }

void setStoragePointer(const std::shared_ptr<el::base::Storage>& storage)
{
    if (storage)
        el::Helpers::setStorage(storage);
}

} // namespace Rastrel
