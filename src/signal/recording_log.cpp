/*
 * Writes a recording's note twice. started captures the receiver's frequency, mode, station name
 * and start time. ended, for the same path, adds the length and the lowest, highest and median
 * S-meter raw from the history on that frequency. Each write emits written or failed.
 */
#include "signal/recording_log.h"

#include "common/clock.h"
#include "receiver/command_set.h"
#include "receiver/receiver.h"
#include "receiver/receiver_display.h"
#include "signal/signal_history.h"

#include <QFileInfo>
#include <algorithm>
#include <vector>

RecordingLog::RecordingLog(const Receiver& receiver, SignalHistory& history, const Clock& clock,
                           QObject* parent)
    : QObject(parent), receiver_(receiver), history_(history), clock_(clock) {}

void RecordingLog::started(const QString& path) {
    path_ = path;
    note_ = RecordingNote{};
    note_.file = QFileInfo(path).fileName();
    const ReceiverState& state = receiver_.state();
    if (state.frequency_hz) {
        note_.frequency_khz = double(*state.frequency_hz) / 1000.0;
    }
    note_.mode = command_set::mode_stored_texts().value(int(state.mode));
    note_.station = receiver_.display().text(ReceiverDisplay::Field::StationName);
    note_.start_utc = clock_.now_utc();
    QString error;
    if (!recording_notes::write(path, note_, &error)) {
        emit failed(error);
        return;
    }
    emit written(path);
}

void RecordingLog::ended(const QString& path) {
    // Ignores a path other than the one started, and a second end: path_ is cleared on the first.
    if (path != path_ || path_.isEmpty()) {
        return;
    }
    const QDateTime end = clock_.now_utc();
    note_.seconds = recording_notes::wav_seconds(path);
    // Falls back to wall-clock time when wav_seconds gives 0 or less.
    if (note_.seconds <= 0) {
        note_.seconds = double(note_.start_utc.msecsTo(end)) / 1000.0;
    }
    // Without a frequency, no S-meter figures are added.
    if (note_.frequency_khz) {
        const auto readings = history_.readings_between(
            note_.start_utc.toSecsSinceEpoch(), end.toSecsSinceEpoch(), note_.frequency_khz);
        std::vector<int> raw;
        raw.reserve(readings.size());
        for (const SignalHistory::Reading& r : readings) {
            raw.push_back(r.smeter_raw);
        }
        if (!raw.empty()) {
            std::sort(raw.begin(), raw.end());
            note_.smeter_lowest = raw.front();
            note_.smeter_highest = raw.back();
            // The upper middle for an even count: 10, 20, 30, 40 gives 30.
            note_.smeter_median = raw[raw.size() / 2];
        }
    }
    path_.clear();
    QString error;
    if (!recording_notes::write(path, note_, &error)) {
        emit failed(error);
        return;
    }
    emit written(path);
}
