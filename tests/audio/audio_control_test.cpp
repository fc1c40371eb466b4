/*
 * These tests drive AudioControl and AudioSetup against a fake sound engine, a scripted prompt and
 * a fake clock, so that no real device, dialog or time is used. A test sets fields of the fakes
 * (devices, failures, levels, sizes, positions), calls an action or tick(), and reads back
 * buttons(), message(), files() or the settings written to disk. Rig bundles the pieces most tests
 * share around a temporary recordings folder.
 */
#include "audio/audio_control.h"
#include "audio/audio_setup.h"
#include "audio/qt_audio_engine.h"
#include "fake_audio_engine.h"
#include "settings/settings_store.h"
#include "support/fake_clock.h"
#include "support/scripted_prompt.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The control is declared last because members are built in declaration order: dir, folder,
// engine, prompt and clock must exist before control is built from them. The constructor's refresh
// sees only an empty or missing folder.
struct Rig {
    Rig() { control.refresh_files(); }
    // Makes the folder on demand and writes four bytes so the file is not empty; a failed ASSERT
    // here returns from touch only, not from the test.
    void touch(const QString& name) {
        QDir().mkpath(folder);
        QFile f(QDir(folder).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RIFF");
    }
    QTemporaryDir dir;
    QString folder = dir.filePath("AudioRec");
    FakeAudioEngine engine;
    ScriptedPrompt prompt;
    FakeClock clock;
    AudioControl control{engine, prompt, clock, folder};
};

using B = AudioControl::Buttons;

// The buttons after each step of a session, as the page shows them.
TEST(AudioControl, ButtonStatesFollowTheTable) {
    Rig rig;
    rig.touch("old.wav");
    // A second refresh is needed because old.wav was made after the control first listed the
    // folder; with a file present, Play, Delete and the file list start enabled.
    rig.control.refresh_files();
    const auto buttons = [](bool play, bool record, bool stop, bool remove, bool setup, bool on,
                            bool off, bool files, const char* caption) {
        return B{play, record, stop, remove, setup, on, off, files, caption};
    };
    // Every step acts on the same rig, so each expected row holds only after all the rows above
    // it; Pause and Resume both call play(), and only the caption tells the three play states
    // apart.
    const struct {
        const char* step;
        std::function<void(Rig&)> act;
        B expected;
    } steps[] = {
        {"start", [](Rig&) {}, buttons(1, 1, 0, 1, 1, 1, 0, 1, "Play")},
        {"Audio ON", [](Rig& r) { r.control.audio_on(); }, buttons(1, 1, 0, 1, 1, 0, 1, 1, "Play")},
        {"Record", [](Rig& r) { r.control.record(); }, buttons(0, 0, 1, 0, 0, 0, 1, 0, "Play")},
        {"Stop", [](Rig& r) { r.control.stop(); }, buttons(1, 1, 0, 1, 1, 0, 1, 1, "Play")},
        {"Audio OFF", [](Rig& r) { r.control.audio_off(); },
         buttons(1, 1, 0, 1, 1, 1, 0, 1, "Play")},
        {"Play", [](Rig& r) { r.control.play(); }, buttons(1, 0, 1, 0, 0, 0, 0, 1, "Pause")},
        {"Pause", [](Rig& r) { r.control.play(); }, buttons(1, 0, 1, 0, 0, 0, 0, 1, "Resume")},
        {"Resume", [](Rig& r) { r.control.play(); }, buttons(1, 0, 1, 0, 0, 0, 0, 1, "Pause")},
        {"Stop playing", [](Rig& r) { r.control.stop(); }, buttons(1, 1, 0, 1, 1, 1, 0, 1, "Play")},
    };
    for (const auto& s : steps) {
        s.act(rig);
        EXPECT_EQ(rig.control.buttons(), s.expected) << s.step;
    }
    // After the last Stop no player is left open, and the whole session raised no dialog.
    EXPECT_FALSE(rig.engine.player);
    EXPECT_TRUE(rig.prompt.dialogs.isEmpty());
}

// No sound devices at start: said; a sound server started later, which the
// sound library does not come back to, is told with what to do; devices
// that do come clear the words.
TEST(AudioControl, ASoundServerStartedLaterIsNoticed) {
    QTemporaryDir dir;
    FakeAudioEngine engine;
    // Empty input and output lists make the control say at construction that no devices were
    // found.
    engine.inputs.clear();
    engine.outputs.clear();
    ScriptedPrompt prompt;
    FakeClock clock;
    AudioControl control(engine, prompt, clock, dir.filePath("AudioRec"));
    EXPECT_EQ(control.message(),
              "No sound devices: is a sound server (PulseAudio or PipeWire) running?");
    // While engine.server stays false the message is left as it was.
    control.look_for_sound();
    EXPECT_TRUE(control.message().startsWith("No sound devices"));
    engine.server = true;
    control.look_for_sound();
    EXPECT_EQ(control.message(),
              "A sound server runs now, started after Sondrel: start Sondrel again to use it");
    engine.inputs = {"Line In"};
    // The engine's devices_changed signal alone clears the message once an input exists.
    emit engine.devices_changed();
    EXPECT_EQ(control.message(), "");
}

// The probe of the sound server's socket, against a socket of the test.
TEST(AudioControl, TheSoundServerProbe) {
    QTemporaryDir dir;
    const QString path = dir.filePath("native");
    // The variable is saved so the test's socket path does not outlive the test.
    const QByteArray before = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(path));
    // Nothing listens at the path yet, so the probe fails; it succeeds once the local server is
    // listening.
    EXPECT_FALSE(pulse_server_reachable());
    QLocalServer server;
    ASSERT_TRUE(server.listen(path));
    EXPECT_TRUE(pulse_server_reachable());
    qputenv("PULSE_SERVER", before);
}

// A device that cannot be opened says why and changes no button.
TEST(AudioControl, AnInputThatWillNotOpenIsReported) {
    Rig rig;
    rig.engine.fail = "the device could not be opened";
    // Both actions are called through member pointers; after each failure the buttons are all at
    // their default, as B{} has them.
    for (auto act : {&AudioControl::audio_on, &AudioControl::record}) {
        (rig.control.*act)();
        EXPECT_EQ(rig.control.buttons(), B{});
    }
    // Audio On answers a click; a recording may start from the timer, so
    // its failure is a notice.
    ASSERT_EQ(rig.prompt.dialogs.size(), 1);
    // The dialog and the notice use different wordings, one ending in ": " and the other in " = ".
    EXPECT_EQ(rig.prompt.dialogs[0].instruction, "Unable to open Input device, error: ");
    ASSERT_EQ(rig.prompt.notices.size(), 1);
    EXPECT_EQ(rig.prompt.notices[0].instruction, "Unable to open Input device, error = ");
    EXPECT_EQ(rig.prompt.notices[0].content, "the device could not be opened");

    FakeAudioEngine silent;
    silent.inputs.clear();
    silent.outputs.clear();
    // A second control shares the rig's prompt and clock but has no devices.
    AudioControl no_server(silent, rig.prompt, rig.clock, rig.folder);
    EXPECT_TRUE(no_server.message().contains("sound server")) << no_server.message().toStdString();
}

// Recordings are named by the minute, with _1, _2 for the same minute, in
// a folder made when missing.
TEST(AudioControl, RecordingNamesNeverClash) {
    Rig rig;
    // The clock stands at 18:30:12 for all three recordings, so they share a minute and take the
    // _1 and _2 suffixes.
    rig.clock.local = QDateTime(QDate(2024, 3, 5), QTime(18, 30, 12));
    QStringList made;
    for (int i = 0; i < 3; ++i) {
        rig.control.record();
        made.append(QFileInfo(rig.engine.recording_path).fileName());
        rig.control.stop();
    }
    EXPECT_EQ(made, (QStringList{"Rec_2024-03-05_1830.wav", "Rec_2024-03-05_1830_1.wav",
                                 "Rec_2024-03-05_1830_2.wav"}));
    EXPECT_EQ(rig.control.files(), made);
    EXPECT_EQ(rig.control.selected(), "Rec_2024-03-05_1830_2.wav") << "Stop selects the last";

    // A folder that is a file: said, nothing recorded.
    Rig blocked;
    // A plain file at the folder's path keeps the folder from being made.
    QFile f(blocked.folder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    blocked.control.record();
    EXPECT_FALSE(blocked.engine.recorder);
    EXPECT_TRUE(blocked.control.message().contains("is a file"));
}

// The refresh: levels, the recording texts and the playback progress.
TEST(AudioControl, TheRefreshShowsLevelsSizesAndProgress) {
    Rig rig;
    rig.touch("a.wav");
    rig.touch("b.WAV");
    rig.control.refresh_files();
    // The level 12345 reads back as 123, and 4500000 recorded reads as "4500 KBit".
    rig.engine.level = 12345;
    rig.control.record();
    rig.engine.recorded = 4500000;
    rig.control.tick();
    EXPECT_EQ(rig.control.level(), 123);
    EXPECT_EQ(rig.control.recording_text(), "Rec");
    EXPECT_EQ(rig.control.size_text(), "File Size = 4500 KBit");
    // While the engine holds the recording, the recording text shows "Pause".
    rig.engine.holding = true;
    rig.control.tick();
    EXPECT_EQ(rig.control.recording_text(), "Pause");
    // Losing the recorder ends the recording with the engine's reason and enables Record and Setup
    // again.
    rig.engine.lose_recorder("the device is no longer there");
    EXPECT_EQ(rig.control.message(), "Recording ended: the device is no longer there");
    EXPECT_TRUE(rig.control.buttons().record);
    EXPECT_TRUE(rig.control.buttons().setup);

    rig.control.select("a.wav");
    rig.control.play();
    EXPECT_TRUE(rig.engine.played.endsWith("AudioRec/a.wav"));
    // Position 250000 of 1000000 shows as 25 %; seek(60) then sets 600000, 60 % of the size.
    rig.engine.size = 1000000;
    rig.engine.position = 250000;
    rig.control.tick();
    EXPECT_EQ(rig.control.message(), "Playing back  ( 25 % )");
    EXPECT_EQ(rig.control.position(), 25);
    rig.control.seek(60);
    EXPECT_EQ(rig.engine.position, 600000);
    rig.engine.at_end = true;
    rig.control.tick();
    EXPECT_EQ(rig.control.message(), "Finished playing back");
    EXPECT_TRUE(rig.control.buttons().stop);
    rig.control.stop();

    // A file that will not play is said at once; the player is at rest.
    rig.engine.fail = "File contains data in an unknown format.";
    // With engine.fail set, play() reports the file and reason at once, and a later tick keeps
    // that message.
    rig.control.play();
    EXPECT_EQ(rig.control.message(), "b.WAV cannot be played: File contains data in an unknown "
                                     "format.");
    EXPECT_EQ(rig.control.buttons(), B{});
    rig.control.tick(); // the refresh does not put another word over the reason
    EXPECT_EQ(rig.control.message(), "b.WAV cannot be played: File contains data in an unknown "
                                     "format.");
}

TEST(AudioControl, DeleteAndRenameAskFirst) {
    Rig rig;
    // Recordings and the notes of two of them.
    for (const char* name : {"one.wav", "two.wav", "three.wav", "two.json", "three.json"}) {
        rig.touch(name);
    }
    rig.control.refresh_files();
    rig.control.select("two.wav");
    // Answers are taken in order; 1 is No, which is also the dialog's default button, so the first
    // remove keeps the file.
    rig.prompt.answers.enqueue(1); // No
    rig.control.remove();
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "Delete audio file ?");
    EXPECT_EQ(rig.prompt.dialogs.last().content, "two.wav");
    EXPECT_EQ(rig.prompt.dialogs.last().default_button, 1);
    EXPECT_EQ(rig.control.files().size(), 3);
    rig.prompt.answers.enqueue(0); // Yes
    rig.control.remove();
    EXPECT_EQ(rig.control.files(), (QStringList{"one.wav", "three.wav"}));
    EXPECT_EQ(rig.control.selected(), "three.wav");
    // Deleting two.wav removes two.json with it; the selection moves on to three.wav.
    EXPECT_FALSE(QFile::exists(QDir(rig.folder).filePath("two.json"))) << "its note went too";

    // A name typed without an extension gets ".wav", and three.json follows as renamed.json.
    rig.prompt.files.enqueue(QDir(rig.folder).filePath("renamed")); // no extension typed
    rig.control.rename();
    EXPECT_EQ(rig.control.files(), (QStringList{"one.wav", "renamed.wav"}));
    EXPECT_TRUE(QFile::exists(QDir(rig.folder).filePath("renamed.json"))) << "and its note";
    EXPECT_FALSE(QFile::exists(QDir(rig.folder).filePath("three.json")));
    // After the rename nothing is selected, so rename only beeps.
    rig.control.rename(); // nothing selected now
    EXPECT_EQ(rig.prompt.beeps, 1);

    rig.control.select("one.wav");
    // Renaming onto an existing name replaces that file, leaving one recording.
    rig.prompt.files.enqueue(QDir(rig.folder).filePath("renamed.wav")); // replaces, as agreed
    rig.control.rename();
    EXPECT_EQ(rig.control.files(), QStringList{"renamed.wav"});
    rig.control.select("renamed.wav");
    // A target in a folder that does not exist brings the error dialog and leaves the list
    // unchanged.
    rig.prompt.files.enqueue(rig.dir.filePath("no/such/folder/x.wav"));
    rig.control.rename();
    EXPECT_EQ(rig.prompt.dialogs.last().instruction, "Unable to create new audio file.");
    EXPECT_EQ(rig.control.files(), QStringList{"renamed.wav"});

    rig.control.select("renamed.wav");
    rig.control.play();
    rig.control.stop();
    rig.touch("notes.txt");
    rig.control.select("notes.txt");
    // A selected file that is not a recording is refused with this message, spelled as the control
    // writes it.
    rig.control.play();
    EXPECT_EQ(rig.control.message(), "Unknow file extension");
}

// "Audio properties": the default device first, positions as identifiers,
// minutes shown and seconds stored.
TEST(AudioSetup, PositionsMinutesAndSave) {
    QTemporaryDir dir;
    const QString ini = dir.filePath("sondrel.ini");
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file sets InDevice and Mode but no recording time, so the 300-second default
        // applies.
        f.write("[Audio]\nInDevice=3\nMode=7\n");
    }
    FakeAudioEngine engine;
    engine.inputs = {"A", "B", "C"};
    ScriptedPrompt prompt;
    SettingsStore store(ini);
    AudioSetup setup(engine, store, prompt);
    // "Wave Mapper" is put first, at position 0, before the engine's inputs.
    EXPECT_EQ(setup.inputs(), (QStringList{"Wave Mapper", "A", "B", "C"}));
    EXPECT_EQ(setup.in_position, 3);
    EXPECT_EQ(setup.max_minutes, 5) << "the default 300 s";
    setup.apply();
    // Position 3 gives engine input 2, one less than the position; output position 0 gives -1.
    EXPECT_EQ(engine.input_id, 2);
    EXPECT_EQ(engine.output_id, -1);

    setup.open_volume_control(false); // "Wave Mapper": nothing
    EXPECT_TRUE(prompt.dialogs.isEmpty());

    // 15 minutes are stored as 900 seconds, and position 0 sets input -1 at once.
    setup.max_minutes = 15;
    setup.in_position = 0;
    ASSERT_TRUE(setup.save());
    EXPECT_EQ(engine.input_id, -1);
    const SettingsStore again(ini);
    EXPECT_EQ(again.settings().max_rec_time, "900");
    EXPECT_EQ(again.settings().in_device, 0);
    // Mode is not edited by the setup page, yet save keeps it.
    EXPECT_EQ(again.settings().audio_mode, "7") << "written back unchanged";
}

} // namespace
