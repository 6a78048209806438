// A device event log search of two cameras with 5,000 records each: the
// device replies (100 records each, as the devices give them) read into rows
// by the search's reply reader and sorted newest first, against the same
// replies read with bare libxml2 XPath (one node set per reply, its six
// fields per item) and std::sort of the same rows.

#include <algorithm>
#include <string>
#include <vector>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <benchmark/benchmark.h>

#include "platform/Dravex/Dravex.h"
#include "platform/Quarrin/EventKeldaProtoWraper.h"
#include "platform/SimSite/Clock.h"
#include "platform/SimSite/Site.h"
#include "src/Calvia/FW/alarms/EventLogReply.h"

namespace {

constexpr std::int64_t kBoot = 1765929600; // 2025-12-17 00:00:00 UTC
// Per camera, so a pass handles 10,000 rows.
constexpr int kRecords = 5000;

// The replies of both cameras, asked from the simulated site once.
const std::vector<std::string>& replies()
{
    static const std::vector<std::string> all = [] {
        // Sets up libxml2's global state before the first document is read.
        xmlInitParser();
        // The clock is fixed 49,995 s after kBoot, given in milliseconds: 5,000 periods of 10 s,
        // less 5 s. The row check in the first benchmark counts on 5,000 records per camera, so
        // kRecords, the period and this time have to change together.
        simsite::Clock::fix((kBoot + kRecords * 10 - 5) * 1000);
        // The second camera boots 3 s after the first and has the same period, so the two logs
        // interleave in time and the sort has to merge them.
        simsite::Site::instance().loadText(R"({"devices": [
          {"id": "D1", "guid": "{G1}", "loginHandle": 1001, "bootTime": "2025-12-17T00:00:00Z", "eventLog": [
            {"class": "Operation", "type": "remoteLogin", "user": "admin", "ip": "127.0.0.1", "localId": "1",
             "period": 10}]},
          {"id": "D2", "guid": "{G2}", "loginHandle": 1002, "bootTime": "2025-12-17T00:00:03Z", "eventLog": [
            {"class": "Event", "type": "hdFull", "user": "", "ip": "", "localId": "2", "period": 10}]}]})");
        std::vector<std::string> out;
        // These are the loginHandle values of the two devices loaded above.
        for (int userId : { 1001, 1002 }) {
            // The positions 0, 100 and so on to 4,900 make 50 requests per camera and 100 replies
            // in all. The step has to equal the record count asked for in the body.
            for (int position = 0; position < kRecords; position += 100) {
                const std::string body = quarrin::EventKeldaProtoWraper::requestBody({ "s", MIXEP_LOG_META_PREFIX,
                    "2025-12-17T00:00:00Z", "2025-12-18T00:00:00Z", "100", std::to_string(position) });
                std::string url = std::string("POST ") + MIXEP_LOG_SEARCH_PATH;
                std::vector<char> reply(1 << 20);
                MIXEP_XML_CONFIG_INPUT in;
                in.dwSize = sizeof in;
                // The structure holds bare pointers, so url, body and reply must live until the
                // call returns.
                in.lpRequestUrl = &url[0];
                in.dwRequestUrlLen = static_cast<std::uint32_t>(url.size());
                in.lpInBuffer = const_cast<char*>(body.data());
                in.dwInBufferSize = static_cast<std::uint32_t>(body.size());
                MIXEP_XML_CONFIG_OUTPUT o;
                o.dwSize = sizeof o;
                o.lpOutBuffer = reply.data();
                o.dwOutBufferSize = static_cast<std::uint32_t>(reply.size());
                // Keeps just the returned bytes of the 1 MiB buffer. A failed request adds no
                // reply, which shows later as too few rows.
                if (MIXEP_STDXMLConfig(userId, &in, &o))
                    out.emplace_back(reply.data(), o.dwReturnedXMLSize);
            }
        }
        return out;
    }();
    return all;
}

// The times are compared as text, which gives the order in time as long as they share one
// fixed-width format and zone. Rows with equal times may end up in any order.
void newestFirst(std::vector<::EventLogRecord>& rows)
{
    std::sort(
        rows.begin(), rows.end(), [](const ::EventLogRecord& a, const ::EventLogRecord& b) { return a.time > b.time; });
}

void EventLog_SearchReaderAndSort(benchmark::State& state)
{
    const auto& texts = replies();
    const clientframework::EventNameTable classes = clientframework::eventLogClassNames();
    const clientframework::EventNameTable types = clientframework::eventLogTypeNames();
    clientframework::EventSearchCondition condition;
    condition.cameraName = "Cam";
    for (auto _ : state) {
        std::vector<::EventLogRecord> rows;
        // Each reply is read with the position the previous one returned, so the replies have to
        // be taken in the order they were requested.
        int position = 0;
        for (const std::string& text : texts) {
            quarrin::EventKeldaProtoWraper reply;
            reply.setReply(text);
            position
                = clientframework::readEventLogReply(reply, position, condition, classes, types, rows).nextPosition;
        }
        newestFirst(rows);
        benchmark::DoNotOptimize(rows.data());
        // Guards the measurement: a run that lost records would look faster than it is.
        if (rows.size() != 2u * kRecords)
            state.SkipWithError("not every record was read");
    }
    state.SetItemsProcessed(state.iterations() * 2 * kRecords);
}

// Gives the text of the first direct child element with this name, or an empty string when there
// is none. The name is compared without its namespace prefix.
std::string textOf(xmlNodePtr item, const char* name)
{
    for (xmlNodePtr n = item->children; n; n = n->next) {
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, BAD_CAST name) == 0) {
            // xmlNodeGetContent returns a copy that the caller owns, so it is freed once the
            // string has taken the text.
            xmlChar* t = xmlNodeGetContent(n);
            std::string s = t ? reinterpret_cast<const char*>(t) : "";
            xmlFree(t);
            return s;
        }
    }
    return {};
}

void EventLog_BareXPathAndSort(benchmark::State& state)
{
    const auto& texts = replies();
    for (auto _ : state) {
        std::vector<::EventLogRecord> rows;
        for (const std::string& text : texts) {
            xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, 0);
            xmlXPathContextPtr ctx = xmlXPathNewContext(doc);
            // The first step accepts a root of any name. The others have no prefix, so in XPath
            // they match elements that are in no namespace.
            xmlXPathObjectPtr items
                = xmlXPathEvalExpression(BAD_CAST "/*/matchList/searchMatchItem/logDescriptor", ctx);
            // libxml2 can give a null node set when nothing matches, so it is tested before its
            // count is read.
            if (items && items->nodesetval) {
                for (int i = 0; i < items->nodesetval->nodeNr; ++i) {
                    xmlNodePtr d = items->nodesetval->nodeTab[i];
                    ::EventLogRecord r;
                    r.time = textOf(d, "StartDateTime");
                    r.majorTypeName = textOf(d, "metaId");
                    // The same name that the other benchmark passes as condition.cameraName, so
                    // the rows carry equal object names.
                    r.objectName = "Cam";
                    r.localId = textOf(d, "localID");
                    r.userName = textOf(d, "userName");
                    r.ipAddress = textOf(d, "ipAddress");
                    rows.push_back(std::move(r));
                }
            }
            // The node set points into the document, so the result and the context are released
            // before it.
            xmlXPathFreeObject(items);
            xmlXPathFreeContext(ctx);
            xmlFreeDoc(doc);
        }
        newestFirst(rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * 2 * kRecords);
}

} // namespace

BENCHMARK(EventLog_SearchReaderAndSort)->Unit(benchmark::kMillisecond);
BENCHMARK(EventLog_BareXPathAndSort)->Unit(benchmark::kMillisecond);
