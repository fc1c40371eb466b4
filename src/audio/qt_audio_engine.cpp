/*
 * Implements AudioEngine with Qt Multimedia. Each chain is a QAudioSource or QAudioSink created on
 * open and handed to deleteLater on close, with its pointer set to null. The monitor reads 16-bit
 * samples and writes 8-bit unsigned ones it converts by hand. The recorder feeds writer_ through
 * squelch_, and the player lets a sink pull from a QIODevice wrapper around the WAV reader, with
 * the position worked out from the sink's processed time. A half-second timer and the source's
 * state changes end a failing recording and emit recorder_lost.
 */
#include "audio/qt_audio_engine.h"

#include <QAudioSink>
#include <QAudioSource>
#include <QFile>
#include <QLocalSocket>
#include <QMediaDevices>
#include <vector>

namespace {
QAudioFormat mono(int rate, QAudioFormat::SampleFormat sample) {
    QAudioFormat f;
    f.setSampleRate(rate);
    f.setChannelCount(1);
    f.setSampleFormat(sample);
    return f;
}

QAudioDevice pick(const QList<QAudioDevice>& devices, const QAudioDevice& fallback, int id) {
    // Any identifier outside the list, -1 included, gives the fallback: identifier 2 with two
    // devices gives the default.
    return id >= 0 && id < devices.size() ? devices[id] : fallback;
}

QStringList names(const QList<QAudioDevice>& devices, const char* kind) {
    QStringList out;
    for (int i = 0; i < devices.size(); ++i) {
        const QString name = devices[i].description();
        // An unnamed device is called, for example, "WaveIn Device #0".
        out.append(name.isEmpty()
                       ? QStringLiteral("Wave%1 Device #%2").arg(QLatin1String(kind)).arg(i)
                       : name);
    }
    return out;
}

QString format_text(const QAudioFormat& f) {
    const char* sample = "?";
    switch (f.sampleFormat()) {
    case QAudioFormat::UInt8:
        sample = "8-bit";
        break;
    case QAudioFormat::Int16:
        sample = "16-bit";
        break;
    case QAudioFormat::Int32:
        sample = "32-bit";
        break;
    case QAudioFormat::Float:
        sample = "32-bit float";
        break;
    default:
        break;
    }
    return QStringLiteral("%1 Hz, %2 channel(s), %3")
        .arg(f.sampleRate())
        .arg(f.channelCount())
        .arg(QLatin1String(sample));
}
} // namespace

QString audio_error_text(int error) {
    switch (QAudio::Error(error)) {
    case QAudio::NoError:
        return QStringLiteral("no error");
    case QAudio::OpenError:
        return QStringLiteral("the device could not be opened (is a sound server running?)");
    case QAudio::IOError:
        return QStringLiteral("the device stopped delivering sound");
    case QAudio::UnderrunError:
        return QStringLiteral("the sound arrived too late");
    case QAudio::FatalError:
        return QStringLiteral("the device is no longer there");
    }
    // Values outside QAudio::Error reach this line.
    return QStringLiteral("unknown error");
}

QtAudioEngine::QtAudioEngine(QObject* parent) : AudioEngine(parent) {
    devices_ = new QMediaDevices(this);
    connect(devices_, &QMediaDevices::audioInputsChanged, this, &AudioEngine::devices_changed);
    connect(devices_, &QMediaDevices::audioOutputsChanged, this, &AudioEngine::devices_changed);
    // Every 500 ms the recorder's input is checked for data.
    recorder_watch_.setInterval(500);
    connect(&recorder_watch_, &QTimer::timeout, this, &QtAudioEngine::check_recorder_flow);
}

QtAudioEngine::~QtAudioEngine() {
    close_player();
    close_recorder();
    close_monitor();
    close_stream();
    // The sound objects, left to deleteLater above, go now: before the
    // members they read from and write to (the player's reader), which die
    // before the children of this object would.
    qDeleteAll(findChildren<QAudioSink*>(Qt::FindDirectChildrenOnly));
    qDeleteAll(findChildren<QAudioSource*>(Qt::FindDirectChildrenOnly));
}

// The PulseAudio server's socket (PipeWire serves the same): the one
// PULSE_SERVER names, else the user's own under XDG_RUNTIME_DIR.
bool pulse_server_reachable() {
    QString path = qEnvironmentVariable("PULSE_SERVER");
    // "unix:/run/x" becomes "/run/x"; any other non-empty value, such as a network address, gives
    // false.
    if (path.startsWith(QLatin1String("unix:"))) {
        path = path.mid(5);
    } else if (path.isEmpty()) {
        path = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/pulse/native");
    } else {
        return false; // a server over the network: not probed
    }
    QLocalSocket socket;
    socket.connectToServer(path);
    // Blocks the caller for up to 100 ms when nothing answers.
    return socket.waitForConnected(100);
}

bool QtAudioEngine::sound_server_reachable() const {
    return pulse_server_reachable();
}

QStringList QtAudioEngine::input_names() const {
    return names(QMediaDevices::audioInputs(), "In");
}

QStringList QtAudioEngine::output_names() const {
    return names(QMediaDevices::audioOutputs(), "Out");
}

QAudioDevice QtAudioEngine::input() const {
    return pick(QMediaDevices::audioInputs(), QMediaDevices::defaultAudioInput(), input_id_);
}

QAudioDevice QtAudioEngine::output() const {
    return pick(QMediaDevices::audioOutputs(), QMediaDevices::defaultAudioOutput(), output_id_);
}

// The stream ---------------------------------------------------------------

bool QtAudioEngine::open_stream(QString* error) {
    // Opening again first closes the previous source.
    close_stream();
    const QAudioDevice in = input();
    if (in.isNull()) {
        *error = QStringLiteral("there is no sound input (is a sound server running?)");
        return false;
    }
    stream_in_ = new QAudioSource(in, mono(stream_rate, QAudioFormat::Int16), this);
    // 16000 × 2 / 25 = 1280 bytes, which is 640 samples.
    stream_in_->setBufferSize(stream_rate * 2 / 25); // 40 ms
    // Push mode: start() returns the device the samples are read from.
    stream_in_io_ = stream_in_->start();
    if (!stream_in_io_ || stream_in_->error() != QAudio::NoError) {
        *error = audio_error_text(stream_in_->error());
        close_stream();
        return false;
    }
    connect(stream_in_io_, &QIODevice::readyRead, this, [this] {
        if (stream_in_io_) {
            // Reads at most 65536 bytes per signal; each block read goes out as one stream_data.
            const QByteArray pcm = stream_in_io_->read(65536);
            if (!pcm.isEmpty()) {
                emit stream_data(pcm);
            }
        }
    });
    return true;
}

void QtAudioEngine::close_stream() {
    if (stream_in_) {
        stream_in_->stop();
        stream_in_->deleteLater();
        stream_in_ = nullptr;
    }
}

// The monitor --------------------------------------------------------------

bool QtAudioEngine::open_monitor(QString* error) {
    close_monitor();
    const QAudioDevice in = input();
    const QAudioDevice out = output();
    if (in.isNull() || out.isNull()) {
        *error = in.isNull()
                     ? QStringLiteral("there is no sound input (is a sound server running?)")
                     : QStringLiteral("there is no sound output (is a sound server running?)");
        return false;
    }
    // Small buffers both ways: what is heard follows the receiver closely.
    monitor_in_ = new QAudioSource(in, mono(monitor_rate, QAudioFormat::Int16), this);
    // monitor_rate × 2 / 50 bytes of 16-bit mono is a fiftieth of a second.
    monitor_in_->setBufferSize(monitor_rate * 2 / 50); // 20 ms
    monitor_out_ = new QAudioSink(out, mono(monitor_rate, QAudioFormat::UInt8), this);
    // monitor_rate / 16 bytes of 8-bit mono is 1/16 s, 62.5 ms.
    monitor_out_->setBufferSize(monitor_rate / 16); // about 60 ms
    monitor_out_->setVolume(monitor_volume_ / 100.0);
    monitor_out_io_ = monitor_out_->start();
    monitor_in_io_ = monitor_in_->start();
    // The text comes from the input's error if it has one, else from the output's.
    if (!monitor_in_io_ || !monitor_out_io_ || monitor_in_->error() != QAudio::NoError ||
        monitor_out_->error() != QAudio::NoError) {
        *error = audio_error_text(monitor_in_->error() != QAudio::NoError ? monitor_in_->error()
                                                                          : monitor_out_->error());
        close_monitor();
        return false;
    }
    connect(monitor_in_io_, &QIODevice::readyRead, this, &QtAudioEngine::on_monitor_data);
    return true;
}

void QtAudioEngine::on_monitor_data() {
    if (!monitor_in_io_) {
        return;
    }
    const QByteArray in = monitor_in_io_->read(65536);
    // The level is updated on every read, muted or not, so the meter moves while the output is
    // silent.
    monitor_level_ = peak_level(in.constData(), in.size(), QAudioFormat::Int16);
    if (!monitor_out_io_ || in.isEmpty()) {
        return;
    }
    const qint64 samples = in.size() / 2;
    // 0x80 is silence in unsigned 8-bit, so a muted output is fed silence rather than nothing.
    QByteArray out(samples, char(0x80));
    if (!monitor_muted_) {
        const auto* s = reinterpret_cast<const qint16*>(in.constData());
        for (qint64 i = 0; i < samples; ++i) {
            // Keeps the high byte and shifts it to unsigned: -32768 gives 0, 0 gives 128, 32767
            // gives 255.
            out[i] = char((s[i] >> 8) + 128);
        }
    }
    // What the output cannot take now is left out rather than queued: the
    // monitor stays close to the receiver.
    const qint64 room = monitor_out_->bytesFree();
    // With 320 bytes ready and 200 free, 120 bytes are dropped.
    monitor_out_io_->write(out.constData(), std::min<qint64>(room, out.size()));
}

void QtAudioEngine::close_monitor() {
    if (monitor_in_) {
        monitor_in_->stop();
        monitor_in_->deleteLater();
        monitor_in_ = nullptr;
    }
    if (monitor_out_) {
        // reset discards output still queued before the sink stops.
        monitor_out_->reset();
        monitor_out_->stop();
        monitor_out_->deleteLater();
        monitor_out_ = nullptr;
    }
    monitor_level_ = 0;
}

void QtAudioEngine::set_monitor_volume(int percent) {
    // 150 becomes 100, a sink volume of 1.0.
    monitor_volume_ = std::clamp(percent, 0, 100);
    if (monitor_out_) {
        monitor_out_->setVolume(monitor_volume_ / 100.0);
    }
}

// The recorder -------------------------------------------------------------

bool QtAudioEngine::open_recorder(const QString& path, QString* error) {
    close_recorder();
    const QAudioDevice in = input();
    if (in.isNull()) {
        *error = QStringLiteral("there is no sound input (is a sound server running?)");
        return false;
    }
    // The file is opened before the source; if the source then fails, the empty file is removed.
    if (!writer_.open(path, recorder_rate, error)) {
        return false;
    }
    recorder_in_ = new QAudioSource(in, mono(recorder_rate, QAudioFormat::Int16), this);
    // recorder_rate × 2 / 10 bytes is a tenth of a second.
    recorder_in_->setBufferSize(recorder_rate * 2 / 10); // 100 ms
    recorder_in_io_ = recorder_in_->start();
    if (!recorder_in_io_ || recorder_in_->error() != QAudio::NoError) {
        *error = audio_error_text(recorder_in_->error());
        close_recorder();
        QFile::remove(path); // nothing was recorded into it
        return false;
    }
    connect(recorder_in_io_, &QIODevice::readyRead, this, &QtAudioEngine::on_recorder_data);
    connect(recorder_in_, &QAudioSource::stateChanged, this, &QtAudioEngine::on_recorder_state);
    // The no-data clock counts from the open.
    recorder_last_data_.start();
    recorder_watch_.start();
    return true;
}

void QtAudioEngine::on_recorder_data() {
    if (!recorder_in_io_) {
        return;
    }
    const QByteArray in = recorder_in_io_->read(65536);
    recorder_level_ = peak_level(in.constData(), in.size(), QAudioFormat::Int16);
    const qint64 samples = in.size() / 2;
    if (samples > 0) {
        // Any data restarts the clock, even blocks the squelch keeps out of the file, so quiet
        // input does not look like a dead source.
        recorder_last_data_.start();
    }
    // Only blocks the squelch passes, judged by level, sample count and rate, reach the file.
    if (samples == 0 || !squelch_.pass(recorder_level_, samples, recorder_rate)) {
        return;
    }
    if (!writer_.write(reinterpret_cast<const qint16*>(in.constData()), samples)) {
        // Closed before the signal, so the file is complete when listeners hear of it.
        close_recorder();
        emit recorder_lost(QStringLiteral("the file could not be written (is the disk full?)"));
    }
}

void QtAudioEngine::on_recorder_state() {
    if (recorder_in_ && recorder_in_->state() == QAudio::StoppedState &&
        recorder_in_->error() != QAudio::NoError) {
        const QString why = audio_error_text(recorder_in_->error());
        close_recorder();
        emit recorder_lost(why);
    }
}

void QtAudioEngine::check_recorder_flow() {
    // Checked every 500 ms, so a dead input is found up to half a second after silent_source_ms.
    if (recorder_in_ && recorder_last_data_.elapsed() > silent_source_ms) {
        close_recorder();
        emit recorder_lost(
            QStringLiteral("the input delivered no sound for %1 s").arg(silent_source_ms / 1000));
    }
}

void QtAudioEngine::close_recorder() {
    recorder_watch_.stop();
    if (recorder_in_) {
        // Disconnecting first keeps the StoppedState of this stop and any late readyRead out of
        // the handlers.
        recorder_in_->disconnect(this);
        if (recorder_in_io_) {
            recorder_in_io_->disconnect(this);
        }
        recorder_in_->stop();
        recorder_in_->deleteLater();
        recorder_in_ = nullptr;
    }
    // The writer is closed even when no source exists, as after a failed open.
    writer_.close();
    recorder_level_ = 0;
}

void QtAudioEngine::set_squelch(bool enabled, int minimum_level) {
    squelch_.set(enabled, minimum_level);
}

// The player ---------------------------------------------------------------

qint64 QtAudioEngine::Playback::bytesAvailable() const {
    // While the reader has data, it reports 65536 more bytes than are buffered so the sink keeps
    // pulling; at the end, only what is buffered.
    return reader.is_open() && !reader.at_end() ? 65536 + QIODevice::bytesAvailable()
                                                : QIODevice::bytesAvailable();
}

qint64 QtAudioEngine::Playback::readData(char* data, qint64 max) {
    const qint64 got = reader.read(data, max);
    if (metering) {
        // The level is measured on the block just read, in the file's sample format; pause turns
        // this off.
        level = peak_level(data, got, reader.format().sampleFormat());
    }
    return got;
}

bool QtAudioEngine::open_player(const QString& path, QString* error) {
    close_player();
    if (!playback_.reader.open(path, error)) {
        return false;
    }
    const QAudioDevice out = output();
    if (out.isNull()) {
        *error = QStringLiteral("there is no sound output (is a sound server running?)");
        playback_.reader.close();
        return false;
    }
    const QAudioFormat format = playback_.reader.format();
    // There is no conversion: the output must take the file's own format, so a 44100 Hz stereo
    // file needs an output that accepts exactly that.
    if (!out.isFormatSupported(format)) {
        *error = QStringLiteral("the output cannot play %1").arg(format_text(format));
        playback_.reader.close();
        return false;
    }
    // The wrapper must be open before the sink can pull from it.
    playback_.open(QIODevice::ReadOnly);
    // A new file counts its position from byte 0 and sink time 0.
    seek_base_bytes_ = 0;
    played_at_seek_us_ = 0;
    playback_.metering = true;
    playback_.level = 0;
    player_out_ = new QAudioSink(out, format, this);
    // A short buffer: the position shown is what is heard.
    player_out_->setBufferSize(format.bytesForDuration(200000));
    player_out_->setVolume(player_volume_ / 100.0);
    // Pull mode: the sink reads playback_ as it needs samples.
    player_out_->start(&playback_);
    if (player_out_->error() != QAudio::NoError) {
        *error = audio_error_text(player_out_->error());
        close_player();
        return false;
    }
    return true;
}

void QtAudioEngine::close_player() {
    if (player_out_) {
        player_out_->stop();
        player_out_->deleteLater();
        player_out_ = nullptr;
    }
    // The wrapper and reader close only after the sink that reads them has stopped.
    playback_.close();
    playback_.reader.close();
    playback_.level = 0;
}

// The end is when the file is read and its last sound heard.
bool QtAudioEngine::player_at_end() const {
    if (!playback_.reader.is_open()) {
        return true;
    }
    // A fully read file is not yet finished while the sink still holds up to 200 ms; it is
    // finished when the sink is idle or the played position reaches the size.
    return playback_.reader.at_end() &&
           (!player_out_ || player_out_->state() == QAudio::IdleState ||
            player_position() >= player_size());
}

// Where the listener is: what the output has played since the last seek,
// from where that seek went. The reader runs ahead by the output's buffer.
qint64 QtAudioEngine::player_position() const {
    if (!player_out_) {
        // With no sink, the reader's own position stands.
        return playback_.reader.position_bytes();
    }
    // 2,000,000 µs since the seek at 8000 Hz gives 16,000 frames; at 2 bytes per frame that is
    // 32,000 bytes past the seek base, capped at the data size.
    const qint64 frames = (player_out_->processedUSecs() - played_at_seek_us_) *
                          playback_.reader.format().sampleRate() / 1000000;
    return std::min(seek_base_bytes_ + frames * playback_.reader.file_frame_bytes(),
                    playback_.reader.data_bytes());
}

qint64 QtAudioEngine::player_size() const {
    return playback_.reader.data_bytes();
}

void QtAudioEngine::seek_player(qint64 bytes) {
    playback_.reader.seek_bytes(bytes);
    // The base is where the reader landed, which may differ from the bytes asked for. The sink
    // time at the seek is kept so later playing counts from there.
    seek_base_bytes_ = playback_.reader.position_bytes();
    played_at_seek_us_ = player_out_ ? player_out_->processedUSecs() : 0;
}

void QtAudioEngine::pause_player() {
    // While paused, the level stays 0 because reads no longer measure it.
    playback_.metering = false;
    playback_.level = 0;
    if (player_out_) {
        player_out_->suspend();
    }
}

void QtAudioEngine::resume_player() {
    if (player_out_) {
        player_out_->resume();
    }
    // Metering resumes with the sink.
    playback_.metering = true;
}

void QtAudioEngine::set_player_volume(int percent) {
    player_volume_ = std::clamp(percent, 0, 100);
    if (player_out_) {
        player_out_->setVolume(player_volume_ / 100.0);
    }
}
