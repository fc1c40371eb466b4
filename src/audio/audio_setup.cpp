/*
 * Holds the Audio properties choices: device positions in lists that begin with a "Wave Mapper"
 * entry before the engine's devices, and the recording limit in minutes. The constructor reads the
 * stored values and clamps them. apply hands the positions to the engine, save applies them and
 * then stores them, and Volume starts pavucontrol on the matching tab.
 */
#include "audio/audio_setup.h"

#include "audio/audio_engine.h"
#include "common/prompt.h"
#include "settings/settings_store.h"

#include <QProcess>
#include <QStandardPaths>

AudioSetup::AudioSetup(AudioEngine& engine, SettingsStore& settings, Prompt& prompt)
    : engine_(engine), settings_(settings), prompt_(prompt) {
    const Settings& s = settings.settings();
    // The list always holds at least "Wave Mapper", so the upper bound is at least 0; a stored
    // device past today's list falls to its last entry.
    in_position = std::clamp(s.in_device, 0, int(inputs().size()) - 1);
    out_position = std::clamp(s.out_device, 0, int(outputs().size()) - 1);
    bool ok = false;
    const int seconds = s.max_rec_time.toInt(&ok);
    // MaxRecTime is seconds as text: "600" gives 10, "1800" gives 30 then 15, "30" gives 0 then 1,
    // and unreadable text gives 5.
    max_minutes = std::clamp(ok ? seconds / 60 : 5, 1, 15);
}

QStringList AudioSetup::inputs() const {
    return QStringList{QStringLiteral("Wave Mapper")} + engine_.input_names();
}

QStringList AudioSetup::outputs() const {
    return QStringList{QStringLiteral("Wave Mapper")} + engine_.output_names();
}

void AudioSetup::apply() {
    engine_.set_input_device(identifier(in_position));
    engine_.set_output_device(identifier(out_position));
}

bool AudioSetup::save() {
    apply();
    QString error;
    // Minutes go back to seconds as text: 10 is stored as "600".
    if (!settings_.save_audio(in_position, out_position, QString::number(max_minutes * 60),
                              &error)) {
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("Settings not saved !"), error));
        return false;
    }
    return true;
}

void AudioSetup::open_volume_control(bool input) {
    // Position 0, the default device, gives identifier -1, and nothing is opened.
    if (identifier(input ? in_position : out_position) < 0) {
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("pavucontrol"));
    if (program.isEmpty()) {
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("No volume control found"),
                             QStringLiteral("The device volumes are set with pavucontrol, which "
                                            "is not installed (Debian package pavucontrol).")));
        return;
    }
    // pavucontrol's tabs: 3 output devices, 4 input devices.
    if (!QProcess::startDetached(program,
                                 {input ? QStringLiteral("--tab=4") : QStringLiteral("--tab=3")})) {
        prompt_.task(message(PromptIcon::Warning, QStringLiteral("No volume control found"),
                             QStringLiteral("%1 could not be started.").arg(program)));
    }
}
