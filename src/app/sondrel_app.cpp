/*
 * Builds and owns the whole Sondrel program and joins its parts with signals. The constructor
 * makes the receiver chain first: serial channel, link, answer dispatcher, commands, receiver and
 * session. The station database and lists, audio, cluster, tracking, rigctl and web servers,
 * signal history, decoder, timer scheduler and finally the main window follow. start() shows the
 * window; open_data then runs once, on the first frame or after 500 ms, to build the pages, open
 * the databases, start the receiver session and the servers. A window close leads to shutdown(),
 * which closes the services and saves the settings in the session's close callback before the
 * window really closes and finished is emitted.
 */
#include "app/sondrel_app.h"

#include "app/main_window.h"
#include "audio/audio_control.h"
#include "audio/audio_setup.h"
#include "audio/qt_audio_engine.h"
#include "audio/ui/audio_page.h"
#include "audio/ui/recordings_view.h"
#include "channels/channel_editor.h"
#include "channels/channel_recall.h"
#include "channels/channel_table.h"
#include "channels/channel_transfer.h"
#include "channels/ui/channels_page.h"
#include "cluster/cluster_session.h"
#include "cluster/secret_store.h"
#include "cluster/ui/spotter_page.h"
#include "common/ui/accessible_names.h"
#include "common/ui/widget_prompt.h"
#include "decoder/decoder_link.h"
#include "panel/apply_settings.h"
#include "panel/panel_logic.h"
#include "panel/receiver_session.h"
#include "panel/ui/front_panel.h"
#include "receiver/answer_dispatcher.h"
#include "receiver/radio_commands.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "receiver/receiver_link.h"
#include "receiver/smeter.h"
#include "receiver/traffic_log.h"
#include "rigctl/rigctl_server.h"
#include "signal/listening_scan.h"
#include "signal/recording_log.h"
#include "signal/signal_history.h"
#include "signal/signal_recorder.h"
#include "signal/signal_units.h"
#include "signal/ui/signal_page.h"
#include "stations/database_maintenance.h"
#include "stations/list_model.h"
#include "stations/logbook.h"
#include "stations/preferred_list.h"
#include "stations/schedule_updater.h"
#include "stations/search_filter.h"
#include "stations/station_database.h"
#include "stations/station_exchange.h"
#include "stations/station_list.h"
#include "stations/station_lists.h"
#include "stations/station_tuner.h"
#include "stations/ui/logbook_page.h"
#include "stations/ui/preferred_page.h"
#include "stations/ui/station_pages.h"
#include "stations/ui/stations_page.h"
#include "timer/timer_editor.h"
#include "timer/timer_scheduler.h"
#include "timer/ui/record_broadcast.h"
#include "timer/ui/timer_page.h"
#include "tracking/tracking_session.h"
#include "tracking/ui/tracking_page.h"
#include "web/web_control.h"
#include "web/web_password.h"
#include "web/web_remote.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QTimer>

// A null clock selects system_clock_. The settings are read from sondrel.ini in the program folder
// as the object is built.
SondrelApp::SondrelApp(const ProgramFolder& folder, bool debug, const Clock* clock, QObject* parent)
    : QObject(parent), folder_(folder), clock_(clock ? *clock : system_clock_),
      settings_(folder.file(QStringLiteral("sondrel.ini"))) {
    // Only a widget application gets the accessible names. Under a plain QCoreApplication the cast
    // yields null and this step is skipped.
    if (auto* widgets = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        complete_accessible_names_of_windows(*widgets);
    }
    // The order of these steps follows their references: each object takes earlier ones by
    // reference, so link_ needs channel_ and log_, and commands_ needs smeter_ and
    // dispatcher-independent state. Moving a line above what it uses would dereference an empty
    // pointer.
    prompt_ = std::make_unique<WidgetPrompt>();
    log_ = std::make_unique<TrafficLog>(clock_, debug);
    display_ = std::make_unique<ReceiverDisplay>();
    channel_ = std::make_unique<QtSerialChannel>();
    link_ = std::make_unique<ReceiverLink>(*channel_, *log_);
    smeter_ = std::make_unique<SmeterPoller>(*link_, options_);
    dispatcher_ = std::make_unique<AnswerDispatcher>(state_, *display_, *log_, options_, bands_);
    commands_ =
        std::make_unique<RadioCommands>(state_, options_, *link_, *display_, *smeter_, *prompt_);
    receiver_ = std::make_unique<Receiver>(state_, options_, *link_, *display_, *commands_,
                                           *smeter_, *prompt_);
    session_ = std::make_unique<ReceiverSession>(*channel_, *link_, *log_, *commands_, *receiver_,
                                                 *smeter_, *display_, options_, *prompt_);
    // Every line the link receives goes to the dispatcher, which turns answers into display
    // updates and the signals wired below.
    connect(link_.get(), &ReceiverLink::line_received, dispatcher_.get(),
            &AnswerDispatcher::dispatch_answer);
    // A reported frequency reaches the commands first, then the session.
    connect(dispatcher_.get(), &AnswerDispatcher::frequency_reported, this, [this] {
        commands_->frequency_reported();
        session_->frequency_reported();
    });

    // A settings load error is only logged; the run goes on with the settings as they were loaded.
    if (!settings_.load_error().isEmpty()) {
        log_->info(QStringLiteral("INFO > ") + settings_.load_error());
    }
    // Fills options_, state_, the display and port_ from the settings before PanelLogic and the
    // rest read them.
    apply_receiver_settings(settings_.settings(), options_, state_, *display_, *log_, port_);
    // "./nrd.pty" and other relative paths name a file of the program folder;
    // a bare name such as ttyUSB0 is the system's port name.
    if (port_.device.contains(u'/') && QDir::isRelativePath(port_.device)) {
        port_.device = folder_.file(port_.device);
    }

    panel_ =
        std::make_unique<PanelLogic>(PanelContext{state_, options_, *link_, *display_, *commands_,
                                                  *receiver_, *smeter_, *prompt_, *log_},
                                     settings_.settings(), clock_);
    database_ = std::make_unique<StationDatabase>(
        DatabaseFiles::from_settings(folder_, settings_.settings()));
    lists_ = std::make_unique<StationLists>(*database_);
    tuner_ = std::make_unique<StationTuner>(*receiver_);
    station_list_ = std::make_unique<StationList>(*lists_, *tuner_, *prompt_);
    preferred_ = std::make_unique<PreferredList>(*lists_, *tuner_, *prompt_);
    logbook_ = std::make_unique<Logbook>(*lists_, *prompt_, clock_);
    search_filter_ = std::make_unique<SearchFilter>(*lists_);
    exchange_ = std::make_unique<StationExchange>(*lists_, *prompt_, options_.converter);
    // Schedules are fetched through the proxy the system names, if any.
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    // The upper kHz limit depends on the converter option: kMaxConverterKhz with it, kMaxKhz
    // without.
    schedules_ = std::make_unique<ScheduleUpdater>(
        settings_,
        ScheduleUpdater::Place{folder_.path(), database_->files().station,
                               options_.converter ? station_workbook::kMaxConverterKhz
                                                  : station_workbook::kMaxKhz},
        clock_);
    // Once a schedule update replaces the stations, the station list drops its filter in the
    // background.
    connect(schedules_.get(), &ScheduleUpdater::stations_replaced, this,
            [this] { station_list_->no_filter_in_background(); });
    // Logged only when the updater is idle and has text. Newlines become "; " to keep it on one
    // log line, so "a\nb" is logged as "a; b".
    connect(schedules_.get(), &ScheduleUpdater::changed, this, [this] {
        if (schedules_->state() == ScheduleUpdater::State::Idle && !schedules_->text().isEmpty()) {
            log_->info(QStringLiteral("INFO > Schedules: ") +
                       QString(schedules_->text()).replace(u'\n', QStringLiteral("; ")));
        }
    });
    maintenance_ = std::make_unique<DatabaseMaintenance>(*lists_, *prompt_, clock_);
    transfer_ = std::make_unique<ChannelTransfer>(*receiver_, *prompt_, *dispatcher_,
                                                  panel_->monitor, *lists_);
    recall_ = std::make_unique<ChannelRecall>(ChannelRecall{*receiver_, panel_->keypad});
    audio_engine_ = std::make_unique<QtAudioEngine>();
    audio_ = std::make_unique<AudioControl>(*audio_engine_, *prompt_, clock_,
                                            folder_.file(QStringLiteral("AudioRec")));
    audio_setup_ = std::make_unique<AudioSetup>(*audio_engine_, settings_, *prompt_);
    // The stored audio setup takes effect at construction, before any page exists.
    audio_setup_->apply();
    secrets_ = std::make_unique<KeychainStore>();
    cluster_ = std::make_unique<ClusterSession>(*receiver_, *prompt_, *log_, *lists_, settings_,
                                                *secrets_);
    tracking_ = std::make_unique<TrackingSession>(*receiver_, *log_);
    tracking_->set_port(settings_.settings().tracking_port_number());
    tracking_->set_program(settings_.settings().tracking_program);
    rigctl_ = std::make_unique<RigctlServer>(*receiver_, *log_);
    // The web remote follows the receiver's state and its S-meter.
    web_control_ = std::make_unique<WebControl>(*receiver_, *lists_, *tuner_, clock_);
    web_ = std::make_unique<WebRemote>(*web_control_, audio_engine_.get(), *log_);
    // Each S-meter report fans out to three receivers: the web remote, the signal recorder and the
    // listening scan.
    connect(dispatcher_.get(), &AnswerDispatcher::smeter_reported, web_.get(),
            [this](int raw) { web_->smeter(raw); });
    // enable_web can still set this afterwards, as long as it happens before start_web runs.
    web_wanted_ = settings_.settings().web_enabled == 1;
    // Every S-meter report, with what the panel shows, into signal.db.
    signal_history_ = std::make_unique<SignalHistory>(
        folder_.file(QStringLiteral("signal.db")), clock_, settings_.settings().signal_keep_days);
    signal_recorder_ = std::make_unique<SignalRecorder>(*receiver_, *signal_history_, clock_);
    connect(dispatcher_.get(), &AnswerDispatcher::smeter_reported, signal_recorder_.get(),
            &SignalRecorder::reading);
    scan_ = std::make_unique<ListeningScan>(*receiver_, *log_, *lists_, *tuner_, clock_);
    // The scan's settle and dwell times, in milliseconds, come from the settings.
    scan_->set_timings(
        {settings_.settings().signal_settle_ms, settings_.settings().signal_dwell_ms});
    scan_->set_history(signal_history_.get());
    connect(dispatcher_.get(), &AnswerDispatcher::smeter_reported, scan_.get(),
            &ListeningScan::reading);
    connect(signal_history_.get(), &SignalHistory::write_failed, this, [this](const QString& why) {
        log_->info(QStringLiteral("INFO > Signal history not written: ") + why);
    });
    // Each recording's note: what was tuned when it began, the S-meter over it.
    recording_log_ = std::make_unique<RecordingLog>(*receiver_, *signal_history_, clock_);
    connect(audio_.get(), &AudioControl::recording_started, recording_log_.get(),
            &RecordingLog::started);
    connect(audio_.get(), &AudioControl::recording_ended, recording_log_.get(),
            &RecordingLog::ended);
    connect(recording_log_.get(), &RecordingLog::failed, this, [this](const QString& why) {
        log_->info(QStringLiteral("INFO > Recording note not written: ") + why);
    });
    rigctld_wanted_ = settings_.settings().rigctld_enabled == 1;
    decoder_ =
        std::make_unique<DecoderLink>(*prompt_, *log_, folder_.file(QStringLiteral("IPFiles")));
    decoder_->set_server(settings_.settings().ip_addr,
                         quint16(settings_.settings().decoder_port()));
    // The scheduler gets its actions as callbacks: stop audio, record, start the decoder with a
    // file, stop the decoder.
    scheduler_ = std::make_unique<TimerScheduler>(
        *receiver_, *log_, *lists_, clock_,
        TimerScheduler::Actions{[this] { audio_->stop(); }, [this] { audio_->record(); },
                                [this](const QString& file) { decoder_->start(file); },
                                [this] { decoder_->stop(); }});
    // The panel's mute button, and the NRD-525 channel transfers, mute the monitor.
    panel_->monitor.on_change = [this](bool passing) {
        audio_engine_->set_monitor_muted(!passing);
    };
    // Channel reports and channel steps show the station stored in the channel.
    const ChannelLookup channel_labels = channel_table::labels_of(*lists_);
    dispatcher_->set_channel_lookup(channel_labels);
    panel_->set_channel_lookup(channel_labels);

    // The window is made last because it needs the display, the panel and the log.
    window_ = std::make_unique<MainWindow>(*display_, *panel_, *log_, options_.is_535());
    prompt_->set_parent(window_.get());
    // A close of the window leads here to shutdown() rather than closing at once.
    connect(window_.get(), &MainWindow::shutdown_requested, this, &SondrelApp::shutdown);
    connect(tracking_.get(), &TrackingSession::changed, this,
            [this] { window_->front_panel().set_tracking_shown(tracking_->tracking_on()); });
    // Switches to the Stations page first, then searches for the frequency text the display shows.
    connect(&window_->front_panel(), &FrontPanel::find_frequency_requested, this, [this] {
        window_->show_page(Page::Stations);
        station_list_->find_frequency(display_->text(ReceiverDisplay::Field::Frequency));
    });
}

SondrelApp::~SondrelApp() = default;

// A port of 0 leaves start_rigctld to use the port from the settings. This only takes effect if
// called before open_data runs start_rigctld.
void SondrelApp::enable_rigctld(quint16 port) {
    rigctld_wanted_ = true;
    rigctld_port_ = port;
}

void SondrelApp::enable_web(quint16 port) {
    web_wanted_ = true;
    web_port_ = port;
}

// Does nothing unless the web remote was wanted, either by the settings or by enable_web.
void SondrelApp::start_web() {
    if (!web_wanted_) {
        return;
    }
    const Settings& s = settings_.settings();
    WebRemote::Config config;
    // A port of 0 falls back to the port in the settings.
    config.port = web_port_ ? web_port_ : s.web_port_number();
    config.address = QHostAddress(s.web_listen.trimmed());
    // A relative path names a file of the program folder.
    const auto path = [this](const QString& p) {
        return p.isEmpty() || QDir::isAbsolutePath(p) ? p : folder_.file(p);
    };
    config.certificate = path(s.web_certificate);
    config.key = path(s.web_key);
    config.allow_plain_http = s.web_allow_plain_http == 1;
    config.password_hash = web_password_hash(settings_);
    QString error;
    // Any text that is not an IP address literal, an empty one included, yields a null address and
    // is reported without trying to listen.
    if (config.address.isNull()) {
        error = QStringLiteral("[web] listen \"%1\" is not an address").arg(s.web_listen);
    } else if (web_->listen(config, &error)) {
        qInfo("sondrel: web remote on %s", qUtf8Printable(web_->url().toString()));
        return;
    }
    const QString why = QStringLiteral("Web remote not started: ") + error;
    log_->info(QStringLiteral("INFO > ") + why);
    qWarning("sondrel: %s", qUtf8Printable(why));
}

void SondrelApp::start_rigctld() {
    if (!rigctld_wanted_) {
        return;
    }
    // A port given to enable_rigctld wins over the one in the settings.
    const quint16 port = rigctld_port_ ? rigctld_port_ : settings_.settings().rigctld_port_number();
    QString error;
    if (!rigctl_->listen(port, &error)) {
        const QString why =
            QStringLiteral("rigctld server not started on port %1: %2").arg(port).arg(error);
        log_->info(QStringLiteral("INFO > ") + why);
        qWarning("sondrel: %s", qUtf8Printable(why));
    }
}

// The panel starts first. open_data is hooked to the first frame before the window is shown, so
// the first paint cannot be missed. The 500 ms timer covers a window that never draws; whichever
// comes second finds opening_ set and returns.
void SondrelApp::start() {
    panel_->start(settings_.settings());
    // The window first, its data right after: the panel shows at once.
    connect(window_.get(), &MainWindow::first_frame, this, &SondrelApp::open_data);
    QTimer::singleShot(500, this, &SondrelApp::open_data); // a window never drawn
    window_->show_at_start(settings_.settings());
}

// The pages, made once the panel is on the screen, and what joins them.
void SondrelApp::build_pages() {
    // Called only from open_data, whose opening_ guard keeps this to one call. install_page
    // asserts that each page is still empty, so a second call would trip it.
    const Settings& s = settings_.settings();
    const bool converter = s.converter_flag();
    const StationPages station =
        StationPages::make({*lists_, *station_list_, *preferred_, *logbook_, *search_filter_,
                            *exchange_, *maintenance_, schedules_.get()},
                           *display_, converter, *prompt_, folder_.path(), window_.get());
    auto* channels_page = new ChannelsPage(
        *lists_, *transfer_, *recall_,
        ChannelEditor::factory(*lists_, *transfer_, *display_, converter, *prompt_), *prompt_);
    // make_editor builds a new TimerEditor on each call.
    TimerPage::Hooks timer_hooks;
    timer_hooks.make_editor = [this] {
        return std::make_unique<TimerEditor>(*lists_, folder_.file(QStringLiteral("IPFiles")));
    };
    timer_hooks.decoder_start = [this](const QString& file) { decoder_->start(file); };
    timer_hooks.decoder_stop = [this] { decoder_->stop(); };
    timer_hooks.radio_on = [this] { panel_->controls.radio_on(); };
    timer_hooks.radio_off = [this] { panel_->controls.radio_off(); };
    auto* timer_page = new TimerPage(*scheduler_, *lists_, *prompt_, timer_hooks);
    auto* spotter_page = new SpotterPage(*cluster_, *lists_);
    SignalPage::Hooks signal_hooks =
        SignalPage::hooks_for(*station_list_, *receiver_, bands_, clock_);
    signal_hooks.station_database = [this] { return lists_->database().station(); };
    signal_hooks.settings = &settings_;
    signal_page_ =
        new SignalPage(*signal_history_, *scan_, *logbook_, *prompt_, std::move(signal_hooks));
    // The page starts with the stored volumes and squelch; shutdown reads them back from it.
    audio_page_ =
        AudioPage::make(*audio_, *audio_setup_, s.realtime, s.playback, s.squelch, window_.get());
    // The recordings with what was heard, above the file list.
    auto* recordings = new RecordingsView(*audio_, &signal_units::s_units);
    audio_page_->add_above_files(recordings);
    connect(recording_log_.get(), &RecordingLog::written, recordings, &RecordingsView::refresh);
    // Saves the readings from the recording's start second to start + seconds + 1: a 60 s
    // recording starting at 1000 asks for 1000 to 1061. The name is the file's base name, so
    // "rec_01.wav" gives "rec_01".
    connect(recordings, &RecordingsView::save_requested, this,
            [this](const RecordingNote& n, bool png) {
                const qint64 from = n.start_utc.toSecsSinceEpoch();
                signal_page_->save_readings(
                    signal_history_->readings_between(from, from + qint64(n.seconds) + 1,
                                                      n.frequency_khz),
                    png, QFileInfo(n.file).completeBaseName());
            });

    // Each Page gets exactly one content.
    window_->install_page(Page::Stations, station.stations);
    window_->install_page(Page::Preferred, station.preferred);
    window_->install_page(Page::Channels, channels_page);
    window_->install_page(Page::Timer, timer_page);
    window_->install_page(Page::Logbook, station.logbook);
    window_->install_page(Page::Spotter, spotter_page);
    window_->install_page(Page::Tracking, new TrackingPage(*tracking_, rigctl_.get()));
    window_->install_page(Page::Audio, audio_page_);
    window_->install_page(Page::Signal, signal_page_);
    // Leaving a list gives the panel keys back.
    for (ListPage* page :
         std::initializer_list<ListPage*>{station.stations, station.preferred, channels_page,
                                          station.logbook, timer_page, spotter_page}) {
        // Each list page's focus_home hands the keyboard back to the window's hidden field.
        connect(page, &ListPage::focus_home, window_.get(), &MainWindow::focus_home);
    }

    connect(scheduler_.get(), &TimerScheduler::changed, this,
            [this] { window_->front_panel().set_timer_text(scheduler_->timer_text()); });
    connect(station.stations, &StationsPage::to_timer_requested, this, [this] {
        TimerEditor::offer_station(*lists_, station_list_->current_row(), *prompt_);
    });
    // "Record this broadcast" on either station page.
    const auto record = [this](const ListModel& list, int row) {
        // The recording starts and stops the decoder through these callbacks, with IPFiles as its
        // folder.
        record_broadcast(
            *lists_, list, row, folder_.file(QStringLiteral("IPFiles")), settings_, *prompt_,
            [this](const QString& file) { decoder_->start(file); }, [this] { decoder_->stop(); },
            window_.get());
    };
    // Each station page passes its own model and current row.
    connect(station.stations, &ListPage::record_requested, this,
            [this, record] { record(station_list_->model(), station_list_->current_row()); });
    connect(station.preferred, &ListPage::record_requested, this,
            [this, record] { record(preferred_->model(), preferred_->current_row()); });
    connect(decoder_.get(), &DecoderLink::answered, timer_page, &TimerPage::show_answer);
    connect(decoder_.get(), &DecoderLink::connection_changed, timer_page,
            &TimerPage::show_connection);
    connect(signal_recorder_.get(), &SignalRecorder::recorded, signal_page_,
            &SignalPage::add_report);
    connect(station_list_.get(), &StationList::current_row_changed, signal_page_,
            &SignalPage::station_changed);

    // The station pages' pop-up menus store into a memory channel.
    const auto store = [this, channels_page](const QString& caption,
                                             std::function<void(ChannelEditor&)> fill) {
        // Shows the Channels page before storing, then lets fill set up the channel editor.
        window_->show_page(Page::Channels);
        channels_page->store_to_channel(caption, fill);
    };
    for (ListPage* page : std::initializer_list<ListPage*>{station.stations, station.preferred}) {
        // Storing the radio status works the same way from either page.
        connect(page, &ListPage::store_status_requested, this, [store] {
            store(QStringLiteral("Store radio status to channel"),
                  [](ChannelEditor& e) { e.fill_from_receiver(); });
        });
    }
    connect(station.stations, &ListPage::store_item_requested, this, [this, store] {
        store(QStringLiteral("Store current Station List item to channel"),
              [this](ChannelEditor& e) {
                  e.fill_from_list(station_list_->model(), station_list_->current_row());
              });
    });
    connect(station.preferred, &ListPage::store_item_requested, this, [this, store] {
        store(QStringLiteral("Store current Preferred List item to channel"),
              [this](ChannelEditor& e) {
                  e.fill_from_list(preferred_->model(), preferred_->current_row());
              });
    });
}

// Runs its body only once, whether it is first reached from the first frame or from the 500 ms
// timer.
void SondrelApp::open_data() {
    if (opening_) {
        return;
    }
    opening_ = true;
    build_pages();
    QString why;
    // When the databases do not open, the error dialog is shown, the window hidden and the program
    // ended with status 0. Nothing below this step then runs.
    const StationDatabase::Failure failure = database_->open_databases_at_start(&why);
    if (failure != StationDatabase::Failure::None) {
        log_->note(QStringLiteral("Database not opened: ") + why);
        TaskDialog error;
        error.icon = PromptIcon::Error;
        error.instruction = StationDatabase::failure_text(failure);
        error.content = QStringLiteral("Program terminated");
        prompt_->task(error);
        window_->hide();
        QCoreApplication::exit(0);
        return;
    }
    QString lists_error;
    // Lists that fail to open only raise a notice; the start goes on.
    if (!lists_->collega_dbgrid(&lists_error)) {
        log_->note(QStringLiteral("Lists not opened: ") + lists_error);
        prompt_->notice(message(PromptIcon::Error, QStringLiteral("The lists were not all opened"),
                                lists_error));
    }
    // The band rows are set only now, into the same bands_ object the dispatcher was given at
    // construction.
    bands_.set_rows(database_->band_rows());
    QString history_error;
    // Without signal history the program still runs; the failure is only logged.
    if (!signal_history_->open(&history_error)) {
        log_->info(QStringLiteral("INFO > Signal history not kept: ") + history_error);
    } else if (!signal_history_->note().isEmpty()) {
        log_->info(QStringLiteral("INFO > ") + signal_history_->note());
    }
    // Without a port set in the settings, the session is started with the path of sondrel.ini as
    // well.
    if (settings_.settings().com_port_set) {
        session_->start(port_);
    } else {
        session_->start_without_port_set(port_, folder_.file(QStringLiteral("sondrel.ini")));
    }
    // The servers start only after the receiver session has begun.
    start_rigctld();
    start_web();
    // From here terminate() closes the window rather than leaving the event loop.
    started_ = true;
    // The schedules checked once the receiver is up, when the last check is old.
    if (schedules_->due()) {
        // The check starts 5 s later. The timer's context is schedules_, so the call is dropped if
        // the updater no longer exists.
        QTimer::singleShot(5000, schedules_.get(), [this] { schedules_->start(true); });
    }
}

// Before open_data has finished, there is no shutdown to run, so the program simply leaves the
// event loop. Afterwards the close goes through closeEvent and shutdown(), and terminating_ keeps
// the settings warning from waiting for a click.
void SondrelApp::terminate() {
    terminating_ = true;
    if (started_) {
        window_->close();
    } else {
        QCoreApplication::exit(0); // leaves the message's own loop too
    }
}

void SondrelApp::shutdown() {
    // The placement is taken first, before anything below can change the window.
    const WindowPlacement placement = window_->placement();
    // An open cluster connection gets its "QUIT" (the close waits its 500 ms
    // with the receiver's closing sequence).
    if (cluster_->client().is_connected()) {
        cluster_->disconnect_from_node();
    }
    rigctl_->close();
    // A running recording ends here with a complete file.
    audio_engine_->close_recorder();
    audio_engine_->close_monitor();
    audio_engine_->close_player();
    const Settings& s = settings_.settings();
    // audio_page_ is null if the pages were never built; the stored values are then saved
    // unchanged.
    const int realtime = audio_page_ ? audio_page_->realtime_volume() : s.realtime;
    const int playback = audio_page_ ? audio_page_->playback_volume() : s.playback;
    const int squelch = audio_page_ ? audio_page_->squelch_position() : s.squelch;
    // Saving waits for the session's close callback. Only after it does the window really close
    // and finished get emitted, whether or not the save worked.
    session_->close([this, placement, realtime, playback, squelch] {
        QString error;
        if (!settings_.save_window_and_volumes(realtime, playback, squelch, placement, &error)) {
            qWarning("sondrel: settings not saved: %s", qUtf8Printable(error));
            // A close asked for by the system must not wait for a click.
            if (!terminating_) {
                TaskDialog warning;
                warning.icon = PromptIcon::Warning;
                warning.instruction = QStringLiteral("Settings not saved !");
                warning.content = QStringLiteral("%1 was kept as it was: %2")
                                      .arg(QDir::toNativeSeparators(settings_.path()), error);
                prompt_->task(warning);
            }
        }
        // finish_close lets the next closeEvent accept the close.
        window_->finish_close();
        emit finished();
    });
}
