#pragma once

// The client's gateway to pushed temperatures: it observes the notification
// centre and relays the real-time and historical temperature pushes to the
// GUI thread by a queued signal. There each "RealTempMessage" is turned into
// rule records in the user's unit and handed to the real-time listener: all
// of them for the tiles, and, when the message's device channel is
// subscribed, the channel and its rules for the curves.

#include <map>
#include <string>
#include <vector>

#include <QtCore/QObject>

#include "platform/Glimmet/ObjectSingleton.h"
#include "src/Calvia/FW/logical/NotifyCenterManager.h"
#include "src/Calvia/FW/temperature/data/RealtimeTemp.h"
#include "src/Calvia/FW/temperature/data/SearchConditions.h"

namespace protocol {
struct HistoricalDataData;
struct HistoricalTempDataReq;
struct RealTimeData;
} // namespace protocol

Q_DECLARE_METATYPE(clientframework::INotifyCenterManagerObserver::Param)

namespace clientframework {

class CSystemConfig;

// The receiver of a rule's stored history, pushed by the service after a
// size query: called on the GUI thread with the records of one
// "HistoricalTempMessage" (temperatures in the user's unit) and the first
// record's time.
class IHistoricalTempListener {
public:
    virtual void AddHistoryTempData(std::int64_t firstTimeMs, const std::vector<RealtimeRuleTemp>& records) = 0;

protected:
    ~IHistoricalTempListener() = default;
};

class CTempDataManager final : public QObject,
                               public INotifyCenterManagerObserver,
                               public Glimmet::CObjectSingleton<CTempDataManager> {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CTempDataManager)

public:
    static const char* const kRealTempMessage;
    static const char* const kHistoricalTempMessage;

    // Registers with the process-wide notification centre unless a test
    // gives another.
    explicit CTempDataManager(QObject* parent, CNotifyCenterManager* centre = nullptr);
    ~CTempDataManager() override;

    // On the Notify loop: the two temperature pushes go on by signal.
    void onNotify(const Param& param) override;

    // Subscribes the listener to one device channel; the listener key is
    // the device id followed directly by the decimal channel. The listener
    // last given is the one that receives the messages.
    void addRealTimeTempListener(const std::string& deviceId, int channel, IRealtimeTempListener* listener);
    void removeRealTimeTempListener(const std::string& listenerKey);
    // Forgets the listener and every subscription.
    void clearRealTimeTempListeners();
    static std::string listenerKey(const std::string& deviceId, int channel);
    bool hasRealTimeTempListener(const std::string& listenerKey) const
    {
        return m_realTimeListeners.count(listenerKey) != 0;
    }
    std::size_t realTimeListenerCount() const { return m_realTimeListeners.size(); }
    IRealtimeTempListener* realTimeListener() const { return m_pRealTimeListener; }

    // Makes the listener the one receiver of the history pushed for this
    // device channel; a new setting replaces the old.
    void setHistoricalTempListener(const std::string& deviceGuid, int channel, IHistoricalTempListener* listener);
    // Forgets it (empty device, channel 0, no listener).
    void clearHistoricalTempListener();
    IHistoricalTempListener* historicalListener() const { return m_pHistoricalListener; }
    const std::string& historicalDevice() const { return m_strHistoricalDevice; }
    int historicalChannel() const { return m_iHistoricalChannel; }

    // Asks the service how many records the condition's history holds; the
    // service then pushes them. False without a system configuration or when
    // the request fails (size unchanged then). Blocks; any thread.
    bool getHistoricalTempDataSize(int& size, const SearchRuleCondition& condition) const;
    // The history of the condition's rule appended to out (the first rule of
    // the reply with that name); false without a system configuration, on a
    // failed request or when the reply has no such rule.
    bool getHistoricalTempData(SearchHistoricalTempData& out, const SearchRuleCondition& condition) const;
    // Has the service write the rule's history into a file; the number of
    // records it reports, 0 on failure.
    int exportHistoricalTempData(const SearchRuleCondition& condition, const std::string& localFilePath) const;
    // The devices, channels and rules with stored history.
    bool getHistoricalRulerTree(protocol::HistoricalDataData& out) const;
    // The four measure flags as "max;min;avg;point" of 0 and 1.
    static std::string exportRulerText(const SearchRuleCondition& condition);
    // A raw temperature (thousandths of a degree Celsius) in the given unit.
    static float convertTemperature(int raw, int unit);
    // The request body of a history query for the condition.
    static protocol::HistoricalTempDataReq buildHistoricalTempDataReq(const SearchRuleCondition& condition);

    // The unit temperatures are handed on in (0 Celsius, 1 Fahrenheit,
    // 2 kelvin); the system configuration's when not set.
    void setTempUnitForTesting(int unit) { m_iTempUnit = unit; }
    // One real-time message as the GUI thread handles it.
    void dispatchRealTime(const INotifyCenterManagerObserver::Param& param);
    // One historical message as the GUI thread handles it.
    void dispatchHistorical(const INotifyCenterManagerObserver::Param& param);

    int realTimeCountForTesting() const { return m_iRealTime; }
    int historicalCountForTesting() const { return m_iHistorical; }

signals:
    void signalNotify(const clientframework::INotifyCenterManagerObserver::Param& param);
    // On the GUI thread, one per relayed push.
    void signalRealTimeTemp(const clientframework::INotifyCenterManagerObserver::Param& param);
    void signalHistoricalTemp(const clientframework::INotifyCenterManagerObserver::Param& param);

private slots:
    void onSignalNotify(const clientframework::INotifyCenterManagerObserver::Param& param);

private:
    int tempUnit() const;
    // The client's system configuration, null when the holder has none.
    static CSystemConfig* systemConfig();
    // The message's rules as records in the user's unit.
    std::vector<RealtimeRuleTemp> recordsOf(const std::string& deviceId, const protocol::RealTimeData& data) const;

    CNotifyCenterManager* m_pCentre = nullptr;
    std::map<std::string, IRealtimeTempListener*> m_realTimeListeners;
    IRealtimeTempListener* m_pRealTimeListener = nullptr;
    std::string m_strCurrentDevice;
    int m_iCurrentChannel = 0;
    IHistoricalTempListener* m_pHistoricalListener = nullptr;
    std::string m_strHistoricalDevice;
    int m_iHistoricalChannel = 0;
    int m_iTempUnit = -1;
    int m_iRealTime = 0;
    int m_iHistorical = 0;
};

} // namespace clientframework
