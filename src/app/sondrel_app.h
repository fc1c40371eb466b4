#pragma once

#include "common/clock.h"
#include "common/program_folder.h"
#include "panel/qt_serial_channel.h"
#include "receiver/band_table.h"
#include "receiver/receiver_options.h"
#include "receiver/receiver_state.h"
#include "settings/settings_store.h"

#include <QObject>
#include <memory>
#include <optional>

class AnswerDispatcher;
class ClusterSession;
class RigctlServer;
class WebControl;
class WebRemote;
class SignalHistory;
class SignalRecorder;
class RecordingLog;
class ListeningScan;
class SignalPage;
class TrackingSession;
class KeychainStore;
class DecoderLink;
class TimerScheduler;
class AudioControl;
class AudioPage;
class AudioSetup;
class QtAudioEngine;
class ChannelTransfer;
struct ChannelRecall;
class DatabaseMaintenance;
class Logbook;
class ScheduleUpdater;
class StationExchange;
class SearchDialog;
class SearchFilter;
class PreferredList;
class StationDatabase;
class StationList;
class StationLists;
class StationTuner;
class PanelLogic;
class RadioCommands;
class ReceiverDisplay;
class ReceiverLink;
class ReceiverSession;
class SmeterPoller;
class MainWindow;
class TrafficLog;
class WidgetPrompt;
class Receiver;

// The composition root of Sondrel: every logic object is made here once,
// connected, and handed to the main window.
class SondrelApp : public QObject {
    Q_OBJECT
public:
    // clock: the time the program goes by (the system's when none is given).
    SondrelApp(const ProgramFolder& folder, bool debug, const Clock* clock = nullptr,
               QObject* parent = nullptr);
    ~SondrelApp() override;

    // Shows the main window; once it has drawn itself, opens the databases
    // and starts the receiver session. When a database cannot be opened the
    // user is told and the event loop ends with code 0.
    void start();
    // The rigctld server for this run, on port (0: the settings' port),
    // whatever the settings say. Before start().
    void enable_rigctld(quint16 port);
    // The web remote for this run, on port (0: the settings' port). Before start().
    void enable_web(quint16 port);
    // The databases are open and the receiver session started.
    bool started() const { return started_; }
    // SIGTERM or SIGINT: the window closes as by its close box; before the
    // start has finished (a database message still open) the program ends.
    void terminate();

    MainWindow& window() { return *window_; }
    ReceiverStateStore& state() { return state_; }
    ReceiverDisplay& display() { return *display_; }
    TrafficLog& log() { return *log_; }
    RadioCommands& commands() { return *commands_; }
    Receiver& receiver() { return *receiver_; }
    ReceiverLink& link() { return *link_; }
    PanelLogic& panel() { return *panel_; }
    StationLists& lists() { return *lists_; }
    StationList& station_list() { return *station_list_; }
    PreferredList& preferred() { return *preferred_; }
    Logbook& logbook() { return *logbook_; }
    SearchFilter& search_filter() { return *search_filter_; }
    BandTable& bands() { return bands_; }
    ChannelTransfer& channel_transfer() { return *transfer_; }
    AudioControl& audio() { return *audio_; }
    TimerScheduler& scheduler() { return *scheduler_; }
    DecoderLink& decoder() { return *decoder_; }
    ClusterSession& cluster() { return *cluster_; }
    TrackingSession& tracking() { return *tracking_; }
    RigctlServer& rigctl() { return *rigctl_; }
    WebRemote& web() { return *web_; }
    SignalHistory& signal_history() { return *signal_history_; }
    ListeningScan& scan() { return *scan_; }
    // Made with the pages, once the window has drawn itself.
    SignalPage* signal_page() { return signal_page_; }
    QtAudioEngine& audio_engine() { return *audio_engine_; }
    const SettingsStore& settings() const { return settings_; }

signals:
    // The main window has closed and the settings are written.
    void finished();

private:
    void shutdown();
    void open_data();
    void build_pages();
    void start_rigctld();
    void start_web();

    bool started_ = false;
    bool opening_ = false;
    bool terminating_ = false;
    ProgramFolder folder_;
    SystemClock system_clock_;
    const Clock& clock_;
    SettingsStore settings_;
    ReceiverStateStore state_;
    ReceiverOptions options_;
    BandTable bands_;
    SerialPortConfig port_;
    std::unique_ptr<WidgetPrompt> prompt_;
    std::unique_ptr<Receiver> receiver_;
    std::unique_ptr<TrafficLog> log_;
    std::unique_ptr<ReceiverDisplay> display_;
    std::unique_ptr<QtSerialChannel> channel_;
    std::unique_ptr<ReceiverLink> link_;
    std::unique_ptr<SmeterPoller> smeter_;
    std::unique_ptr<AnswerDispatcher> dispatcher_;
    std::unique_ptr<RadioCommands> commands_;
    std::unique_ptr<ReceiverSession> session_;
    std::unique_ptr<PanelLogic> panel_;
    std::unique_ptr<StationDatabase> database_;
    std::unique_ptr<StationLists> lists_;
    std::unique_ptr<StationTuner> tuner_;
    std::unique_ptr<StationList> station_list_;
    std::unique_ptr<PreferredList> preferred_;
    std::unique_ptr<Logbook> logbook_;
    std::unique_ptr<SearchFilter> search_filter_;
    std::unique_ptr<StationExchange> exchange_;
    std::unique_ptr<ScheduleUpdater> schedules_;
    std::unique_ptr<DatabaseMaintenance> maintenance_;
    std::unique_ptr<ChannelTransfer> transfer_;
    std::unique_ptr<ChannelRecall> recall_;
    std::unique_ptr<QtAudioEngine> audio_engine_;
    std::unique_ptr<AudioControl> audio_;
    std::unique_ptr<AudioSetup> audio_setup_;
    AudioPage* audio_page_ = nullptr;
    std::unique_ptr<DecoderLink> decoder_;
    std::unique_ptr<KeychainStore> secrets_;
    std::unique_ptr<ClusterSession> cluster_;
    std::unique_ptr<TrackingSession> tracking_;
    std::unique_ptr<RigctlServer> rigctl_;
    std::unique_ptr<WebControl> web_control_;
    std::unique_ptr<WebRemote> web_;
    std::unique_ptr<SignalHistory> signal_history_;
    std::unique_ptr<SignalRecorder> signal_recorder_;
    std::unique_ptr<RecordingLog> recording_log_;
    std::unique_ptr<ListeningScan> scan_;
    SignalPage* signal_page_ = nullptr;
    bool web_wanted_ = false;
    quint16 web_port_ = 0;
    bool rigctld_wanted_ = false;
    quint16 rigctld_port_ = 0;
    std::unique_ptr<TimerScheduler> scheduler_;
    std::unique_ptr<MainWindow> window_;
};
