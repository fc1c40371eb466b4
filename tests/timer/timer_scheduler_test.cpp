#include "../stations/station_fixture.h"
#include "decoder/decoder_link.h"
#include "support/local_zone.h"
#include "support/wait.h"
#include "timer/timer_scheduler.h"

#include <QEventLoop>
#include <QSqlError>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct SchedulerRig : StationFixture {
    SchedulerRig() : StationFixture("535") {
        scheduler.set_periods(10, 10, 5);
        link.set_pacing_ms(1);
    }
    void add_timer(const char* start, const char* stop, const char* station, const char* mode,
                   const char* relais, const char* radio, const char* decoder,
                   const char* frequency = "9420.000") {
        QSqlQuery q(database.station());
        q.prepare("INSERT INTO tbl_timer (start, stop, frequenza, stazione, call, decoder, modo, "
                  "bwidth, atten, agc, relais, radio) VALUES (?,?,?,?,'',?,?,'NARR','OFF',"
                  "'FAST',?,?)");
        for (const char* v : {start, stop, frequency, station, decoder, mode, relais, radio}) {
            q.addBindValue(QString::fromLatin1(v));
        }
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // An event in UTC or on days, as "Record this broadcast" makes them.
    void add_event(const char* start, const char* stop, const char* station, bool utc,
                   const char* days) {
        QSqlQuery q(database.station());
        q.prepare("INSERT INTO tbl_timer (start, stop, frequenza, stazione, call, decoder, modo, "
                  "bwidth, atten, agc, relais, radio, utc, days) VALUES (?,?,'9420.000',?,'',"
                  "'Audio-Recorder','AM','NARR','OFF','FAST','OFF','NONE',?,?)");
        for (const QVariant& v : {QVariant(start), QVariant(stop), QVariant(station),
                                  QVariant(utc ? 1 : 0), QVariant(days)}) {
            q.addBindValue(v);
        }
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // The clock at that local date and time, and the watchers given time to
    // look.
    void at(const QDateTime& local) {
        clock.local = local.addSecs(7);
        run_events_for(60);
        wait_until([this] { return link.is_idle(); }, 3000);
    }
    // The clock at that minute (of the next day when it is earlier), the
    // watchers given time to look, and what was sent meanwhile (S-meter
    // queries left out).
    QStringList at(const char* hhmm) {
        const QTime time = QTime::fromString(QString::fromLatin1(hhmm), "HH:mm").addSecs(7);
        if (time < clock.local.time()) {
            clock.local = clock.local.addDays(1);
        }
        clock.local.setTime(time);
        run_events_for(60);
        wait_until([this] { return link.is_idle(); }, 3000);
        QStringList sent = channel.lines().mid(taken);
        taken = channel.lines().size();
        sent.removeAll("M");
        return sent;
    }

    QStringList actions;
    TimerScheduler scheduler{
        receiver, log, lists, clock,
        TimerScheduler::Actions{[this] { actions.append("recorder stop"); },
                                [this] { actions.append("recorder record"); },
                                [this](const QString& f) { actions.append("decoder start " + f); },
                                [this] { actions.append("decoder stop"); }}};
    qsizetype taken = 0;
};

// A scripted day: what the receiver gets and what is started, minute by
// minute, across midnight.
TEST(TimerScheduler, ADayOfEvents) {
    SchedulerRig rig;
    rig.add_timer("08:00", "08:02", "Radio A", "AM", "ON", "ON", "Audio-Recorder");
    rig.add_timer("08:01", "08:03", "Inside A", "AM", "OFF", "NONE", "");
    rig.add_timer("09:00", "09:01", "Decoded", "XYZ", "SQL", "NONE", "fax.ip");
    rig.add_timer("23:30", "00:10", "Night", "E-USB", "OFF", "OFF", "");
    rig.add_timer("00:00", "00:00", "Not timed", "AM", "OFF", "NONE", "");
    rig.clock.local = QDateTime(QDate(2026, 12, 13), QTime(7, 59));
    EXPECT_EQ(rig.scheduler.run(), "");
    EXPECT_EQ(rig.at("07:59"), QStringList{});
    EXPECT_EQ(rig.scheduler.timer_text(), "Timer Wait");
    EXPECT_EQ(rig.scheduler.event_text(),
              "Next event at 08:00  ( Radio A  @  9420.000 KHz    Relais = ON / Radio = ON )");

    const struct {
        const char* minute;
        QStringList sent;
        QStringList actions;
        TimerScheduler::State state;
    } day[] = {
        {"08:00",
         {"H1", "T1", "U00", "O1", "D4", "G1", "B2", "A0", "F09420000", "D4", "I"},
         {"recorder stop", "recorder record"},
         TimerScheduler::State::Executing},
        {"08:01", {}, {}, TimerScheduler::State::Executing}, // inside A's window: not started
        {"08:02", {"O0"}, {"recorder stop", "decoder stop"}, TimerScheduler::State::Waiting},
        {"08:03", {}, {}, TimerScheduler::State::Waiting},
        {"09:00", // an unknown mode sends no mode command
         {"U02", "G1", "B2", "A0", "F09420000", "I"},
         {"decoder start fax.ip"},
         TimerScheduler::State::Executing},
        {"09:01", {"O0"}, {"recorder stop", "decoder stop"}, TimerScheduler::State::Waiting},
        {"23:30",
         {"H1", "U00", "T0", "O0", "D7", "G1", "B2", "A0", "F09420000", "D7", "I"},
         {},
         TimerScheduler::State::Executing},
        {"23:59", {}, {}, TimerScheduler::State::Executing},
        {"00:10", {"O0"}, {"recorder stop", "decoder stop"}, TimerScheduler::State::Waiting},
        {"08:00", // the next day begins again
         {"H1", "T1", "U00", "O1", "D4", "G1", "B2", "A0", "F09420000", "D4", "I"},
         {"recorder stop", "recorder record"},
         TimerScheduler::State::Executing},
    };
    for (const auto& m : day) {
        rig.actions.clear();
        EXPECT_EQ(rig.at(m.minute), m.sent) << m.minute;
        EXPECT_EQ(rig.actions, m.actions) << m.minute;
        EXPECT_EQ(rig.scheduler.state(), m.state) << m.minute;
    }
    EXPECT_EQ(rig.scheduler.relay(), (TimerScheduler::RelayButtons{false, false, true}));

    // Stop sends nothing and leaves the running event's relay as it is.
    rig.scheduler.stop();
    EXPECT_EQ(rig.at("08:02"), QStringList{});
    EXPECT_EQ(rig.scheduler.timer_text(), "");
    EXPECT_EQ(rig.scheduler.relay(), (TimerScheduler::RelayButtons{false, false, true}));
}

// A clock that jumps (a laptop asleep, a step of the time service, a summer
// time that skips the stop minute): a stop passed unseen is acted on at the
// next look; a start passed by less than the event's length starts late; by
// more, it is skipped and said.
TEST(TimerScheduler, AClockThatJumpsPastTheMinutes) {
    SchedulerRig rig;
    rig.add_timer("21:00", "22:00", "Evening", "AM", "ON", "NONE", "Audio-Recorder");
    rig.add_timer("23:00", "23:30", "Late", "AM", "OFF", "NONE", "");
    rig.clock.local = QDateTime(QDate(2026, 12, 13), QTime(20, 59));
    rig.scheduler.run();
    rig.at("20:59");

    rig.actions.clear();
    EXPECT_EQ(rig.at("21:20").mid(0, 2), (QStringList{"O1", "D4"})) << "started 20 minutes late";
    EXPECT_EQ(rig.scheduler.state(), TimerScheduler::State::Executing);
    EXPECT_EQ(rig.actions, (QStringList{"recorder stop", "recorder record"}));

    rig.actions.clear();
    EXPECT_EQ(rig.at("22:40"), QStringList{"O0"}) << "the stop minute was never seen";
    EXPECT_EQ(rig.actions, (QStringList{"recorder stop", "decoder stop"}));
    EXPECT_EQ(rig.scheduler.state(), TimerScheduler::State::Waiting);

    // Asleep from before 23:00 to after 23:30: the whole event passed.
    rig.actions.clear();
    rig.clock.local = QDateTime(QDate(2026, 12, 14), QTime(0, 5));
    EXPECT_EQ(rig.at("00:05"), QStringList{});
    EXPECT_EQ(rig.scheduler.state(), TimerScheduler::State::Waiting);
    EXPECT_TRUE(rig.actions.isEmpty());
    EXPECT_TRUE(rig.scheduler.event_text().startsWith("Next event at 21:00  ( Evening"))
        << rig.scheduler.event_text().toStdString();
    EXPECT_TRUE(rig.scheduler.event_text().endsWith(
        "skipped 23:00 (Late): its time passed while the clock was not looked at"))
        << rig.scheduler.event_text().toStdString();
    EXPECT_TRUE(rig.log.lines().join('\n').contains("INFO > Timer: skipped 23:00 (Late)"));
}

// An event whose frequency the receiver does not tune: its settings go out,
// its frequency does not, and the refusal beeps.
TEST(TimerScheduler, AFrequencyOutsideTheRangeIsNotSent) {
    SchedulerRig rig;
    rig.add_timer("21:00", "21:30", "Six metres", "USB", "NONE", "NONE", "", "50110.000");
    rig.clock.local = QDateTime(QDate(2026, 12, 13), QTime(20, 59));
    rig.scheduler.run();
    rig.at("20:59");
    // A tune that cannot be made is not half made: no settings either.
    EXPECT_EQ(rig.at("21:00"), QStringList{});
    EXPECT_EQ(rig.prompt.beeps, 1);
}

// A Prompt whose questions wait as a real modal dialog does, in a nested
// event loop, here for as long as the test's patience lasts: nobody is
// there to click.
class UnattendedPrompt final : public Prompt {
public:
    int task(const TaskDialog& dialog) override {
        ++opened;
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [this] { while_open(); });
        QTimer::singleShot(patience_ms, &loop, &QEventLoop::quit);
        loop.exec();
        return dialog.default_button;
    }
    void notice(const TaskDialog& dialog) override { notices.append(dialog.instruction); }
    void beep() override {}
    QString open_file(const QString&, const QString&, const QString&) override { return {}; }

    int patience_ms = 1500;
    int opened = 0;
    std::function<void()> while_open = [] {};
    QStringList notices;

protected:
    QString choose_save_file(const QString&, const QString&, const QString&,
                             const QString&) override {
        return {};
    }
};

// An unattended timed event whose decoder is not running: the warning is a
// notice, and the relay still goes off at the stop minute.
TEST(TimerScheduler, AnUnattendedEventWhoseDecoderIsNotRunningStillStops) {
    SchedulerRig rig;
    UnattendedPrompt unattended;
    DecoderLink decoder(unattended, rig.log, QString());
    decoder.set_process_name(QStringLiteral("no-such-decoder-runs-here"));
    TimerScheduler scheduler{
        rig.receiver, rig.log, rig.lists, rig.clock,
        TimerScheduler::Actions{
            {}, {}, [&](const QString& f) { decoder.start(f); }, [&] { decoder.stop(); }}};
    scheduler.set_periods(10, 10, 5);
    rig.add_timer("09:00", "09:01", "Decoded", "USB", "ON", "NONE", "fax.ip");
    rig.clock.local = QDateTime(QDate(2026, 12, 13), QTime(8, 59));
    EXPECT_EQ(scheduler.run(), "");
    // Were a dialog to wait for a click, the stop minute comes while it is up.
    QStringList sent_while_open;
    unattended.while_open = [&] {
        rig.clock.local.setTime(QTime(9, 1, 7));
        wait_until([&] { return rig.channel.lines().contains("O0"); }, 1000);
        sent_while_open = rig.channel.lines();
    };
    EXPECT_TRUE(rig.at("09:00").contains("O1"));
    const QStringList by_the_stop = unattended.opened ? sent_while_open : rig.at("09:01");
    EXPECT_TRUE(by_the_stop.contains("O0")) << by_the_stop.join(' ').toStdString();
    EXPECT_EQ(unattended.opened, 0);
    EXPECT_EQ(unattended.notices, QStringList{"Decoder is not running !"});
    EXPECT_EQ(scheduler.state(), TimerScheduler::State::Waiting);
}

// Nothing to await: said, and nothing runs at 23:59; rows that are not times
// are named by Run.
TEST(TimerScheduler, NoEventAndBadRows) {
    SchedulerRig rig;
    rig.add_timer("00:00", "00:00", "Not timed", "AM", "OFF", "NONE", "");
    rig.add_timer("25:00", "26:00", "Broken", "AM", "OFF", "NONE", "");
    rig.clock.local = QDateTime(QDate(2026, 12, 13), QTime(23, 58));
    EXPECT_EQ(rig.scheduler.run(), "\"25:00\"-\"26:00\" (Broken)");
    rig.at("23:58");
    EXPECT_EQ(rig.scheduler.event_text(), "No timed event");
    EXPECT_EQ(rig.at("23:59"), QStringList{});
    EXPECT_EQ(rig.scheduler.state(), TimerScheduler::State::Waiting);
    EXPECT_TRUE(rig.actions.isEmpty());
}

// A week of broadcasts in Berlin across the end of summer time: UTC events
// on their UTC days keep their UTC time when the local clock goes back, an
// event crossing 00 UTC starts on its day and stops the next, a local event
// on Sundays waits a week, and the event line names the day and UTC.
TEST(TimerScheduler, UtcEventsOnTheirDaysAcrossSummerTime) {
    LocalZone berlin("Europe/Berlin");
    SchedulerRig rig;
    rig.add_event("10:00", "10:30", "Weekend UTC", true, "67");
    rig.add_event("23:30", "00:30", "Saturday night UTC", true, "6");
    rig.add_event("09:00", "09:05", "Sunday local", false, "7");
    const auto local = [](int day, int hour, int minute) {
        return QDateTime(QDate(2026, 10, day), QTime(hour, minute));
    };
    rig.clock.local = local(23, 12, 0); // Friday, CEST (UTC+2)
    rig.scheduler.run();
    const struct {
        QDateTime when;
        TimerScheduler::State state;
        const char* line; // the start of the event line
    } week[] = {
        {local(23, 12, 0), TimerScheduler::State::Waiting,
         "Next event at Sat 10:00 UTC  ( Weekend UTC"},
        {local(24, 11, 59), TimerScheduler::State::Waiting, "Next event at 10:00 UTC"},
        {local(24, 12, 0), TimerScheduler::State::Executing, "Executing  Weekend UTC"},
        {local(24, 12, 30), TimerScheduler::State::Waiting,
         "Next event at 23:30 UTC  ( Saturday night UTC"},
        {local(25, 1, 29), TimerScheduler::State::Waiting, "Next event at 23:30 UTC"},
        {local(25, 1, 30), TimerScheduler::State::Executing, "Executing  Saturday night UTC"},
        {local(25, 2, 29), TimerScheduler::State::Executing, "Executing  Saturday night UTC"},
        {local(25, 2, 30), TimerScheduler::State::Waiting, "Next event at 09:00  ( Sunday local"},
        {local(25, 9, 0), TimerScheduler::State::Executing, "Executing  Sunday local"},
        {local(25, 9, 5), TimerScheduler::State::Waiting, "Next event at 10:00 UTC  ( Weekend UTC"},
        {local(25, 10, 0), TimerScheduler::State::Waiting, "Next event at 10:00 UTC"}, // CET now
        {local(25, 11, 0), TimerScheduler::State::Executing, "Executing  Weekend UTC"},
        {local(25, 11, 30), TimerScheduler::State::Waiting, "Next event at Sat 10:00 UTC"},
        {local(30, 12, 0), TimerScheduler::State::Waiting, "Next event at Sat 10:00 UTC"},
        {local(31, 11, 0), TimerScheduler::State::Executing, "Executing  Weekend UTC"},
    };
    for (const auto& w : week) {
        rig.at(w.when);
        const std::string when = w.when.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(rig.scheduler.state(), w.state) << when;
        EXPECT_TRUE(rig.scheduler.event_text().startsWith(QLatin1String(w.line)))
            << when << ": " << rig.scheduler.event_text().toStdString();
    }
}

} // namespace
