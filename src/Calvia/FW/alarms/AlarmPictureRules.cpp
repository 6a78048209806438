/*
 * Holds the decisions behind the alarm picture display as functions without widgets or stored
 * state: what a pane should load, how large a picture is drawn, what a saved file is called and
 * what the panel shows. PlanAlarmPictures turns a row's joined lists into entries for the panes,
 * or asks for the codes to be examined. DecidePictureCodes then turns those codes into an
 * information page.
 */
#include "src/Calvia/FW/alarms/AlarmPictureRules.h"

#include <algorithm>

#include <QtCore/QDateTime>

#include "Common/Protocol/JSONStruct/HTTP/HTTPCommonJSONStruct.h"
#include "src/Calvia/FW/utilities/AlarmPictureUtil.h"

namespace clientframework {

namespace {

// A result code is short; a picture id is over a hundred characters.
constexpr std::size_t kResultCodeMaxLength = 20;
const QString kListSeparator = QStringLiteral("##");
constexpr int kPictureModule = 15;
constexpr int kSavingOffOrNoDisk = 2904; // storage hint 0
constexpr int kFolderNotWritable = 2908; // storage hint 1

QStringList splitList(const QString& text)
{
    return text.split(kListSeparator, Qt::KeepEmptyParts);
}

} // namespace

// Both tests are needed, since a long address may contain a hyphen too. "15-2904" has 7 characters
// and a hyphen, so it counts as a code.
bool IsPictureResultCode(const std::string& url)
{
    return url.size() < kResultCodeMaxLength && url.find('-') != std::string::npos;
}

// The order of the tests matters. A repeated address is left alone, but a repeated code is not, so
// it can be shown again. A code with an id beginning with "0" passes over ShowCode and ends as
// Fetch, and an id beginning with "2" waits only while the url is empty.
PictureLoadAction DecidePictureLoad(const std::string& guid, const std::string& url, const std::string& currentUrl)
{
    const bool code = IsPictureResultCode(url);
    if (!url.empty() && !code && url == currentUrl)
        return PictureLoadAction::Unchanged;
    if (code && (guid.empty() || guid.front() != '0'))
        return PictureLoadAction::ShowCode;
    if (guid.empty() && url.empty())
        return PictureLoadAction::Clear;
    if (!guid.empty() && guid.front() == '2' && url.empty())
        return PictureLoadAction::WaitForUrl;
    return PictureLoadAction::Fetch;
}

// Keeps the proportions and fills the tighter side. A 1000 x 2000 picture in a 400 x 400 label is
// relatively taller, so it becomes 200 x 400; 1920 x 1080 in 400 x 300 becomes 400 x 225. A side
// of zero or less gives an invalid size.
QSize FitPictureSize(const QSize& picture, const QSize& label)
{
    const int pw = picture.width();
    const int ph = picture.height();
    const int lw = label.width();
    const int lh = label.height();
    if (pw <= 0 || ph <= 0 || lw <= 0 || lh <= 0)
        return QSize();
    // 64-bit products: sides of some ten thousand pixels overflow 32 bits.
    if (static_cast<float>(ph) / static_cast<float>(pw) > static_cast<float>(lh) / static_cast<float>(lw))
        return QSize(static_cast<int>(static_cast<qint64>(pw) * lh / ph), lh);
    return QSize(lw, static_cast<int>(static_cast<qint64>(ph) * lw / pw));
}

// Judges by the leading bytes; anything unrecognised, empty data included, is named ".png".
QString PictureFileSuffix(const std::string& bytes)
{
    const auto startsWith = [&bytes](const char* magic, std::size_t size) {
        return bytes.size() >= size && bytes.compare(0, size, magic, size) == 0;
    };
    if (startsWith("\xFF\xD8\xFF", 3))
        return QStringLiteral(".jpg");
    if (startsWith("BM", 2))
        return QStringLiteral(".bmp");
    return QStringLiteral(".png");
}

// The name resolves to one second, so two pictures of the same kind and second get the same name.
QString PictureSaveFileName(const QDateTime& time, const std::string& bytes)
{
    return time.toString(QStringLiteral("yyyyMMddhhmmss")) + PictureFileSuffix(bytes);
}

AlarmPicturePlan PlanAlarmPictures(const QString& imageIds, const QString& urls, const QString& codes,
    bool keepSecondFree)
{
    AlarmPicturePlan plan;
    plan.images = splitList(imageIds);
    // Only the alarm's own pictures are counted when every one has failed:
    // the free pane is no picture.
    plan.realCount = static_cast<int>(plan.images.size());
    // Ids A and B become A, "", B while realCount stays 2. The urls get the same gap below, so
    // both lists still match by position.
    if (keepSecondFree && !plan.images.isEmpty())
        plan.images.insert(1, QString());
    plan.idsAreGuids = std::none_of(plan.images.cbegin(), plan.images.cend(),
        [](const QString& id) { return id.startsWith(QLatin1Char('0')); });
    if (plan.idsAreGuids && IsPictureIdListComplete(codes, plan.realCount)) {
        plan.checkCodes = true;
        return plan;
    }
    if (urls.isEmpty() && imageIds.isEmpty())
        return plan;
    plan.urls = splitList(urls);
    if (keepSecondFree)
        plan.urls.insert(std::min(1, static_cast<int>(plan.urls.size())), QString());
    // Stops at the shorter list: three image entries with only two url entries so far give 2.
    plan.count = static_cast<int>(std::min(plan.images.size(), plan.urls.size()));
    plan.showPictures = true;
    return plan;
}

// The first storage code in the list wins: "0-0##15-2904" gives StorageHint0 even if a 2908
// follows. If none is found, `last` holds the final code for the caller's error text.
AlarmPicInfoState DecidePictureCodes(const QString& codes, Base::Error::ErrorCode& last)
{
    last = Base::Error::ErrorCode();
    if (codes.isEmpty())
        return AlarmPicInfoState::NoPicture;
    for (const QString& text : splitList(codes)) {
        last = protocol::Str2ErrorCode(text.toStdString());
        if (last.module != kPictureModule)
            continue;
        if (last.code == kSavingOffOrNoDisk)
            return AlarmPicInfoState::StorageHint0;
        if (last.code == kFolderNotWritable)
            return AlarmPicInfoState::StorageHint1;
    }
    return AlarmPicInfoState::Failed;
}

} // namespace clientframework
