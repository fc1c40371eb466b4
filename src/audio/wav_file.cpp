/*
 * Writes and reads WAV and other sound files through libsndfile on descriptors opened here.
 * WavWriter makes a new mono 8-bit unsigned file, takes 16-bit samples and counts the frames
 * written. WavReader accepts only regular files, picks a sample type libsndfile can deliver for
 * the file's subtype, and keeps positions in frames: byte positions use the file's own frame size,
 * while read() fills the buffer in format(). Each open() first closes any file already open.
 * peak_level measures a block of any of these formats on one 16-bit scale.
 */
#include "audio/wav_file.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
QString sf_error_text(SNDFILE* file) {
    return QString::fromLocal8Bit(sf_strerror(file));
}

QString errno_text(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

WavWriter::~WavWriter() {
    close();
}

bool WavWriter::open(const QString& path, int sample_rate, QString* error) {
    close();
    SF_INFO info{};
    info.samplerate = sample_rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    // A new file or nothing: never over a file that is there, never through
    // a symbolic link to somewhere else.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int why = errno;
        *error = why == EEXIST ? QStringLiteral("%1 exists already").arg(path) : errno_text(why);
        return false;
    }
    // SF_TRUE hands the descriptor to libsndfile, so sf_close also closes it.
    file_ = sf_open_fd(fd, SFM_WRITE, &info, SF_TRUE);
    if (!file_) {
        *error = sf_error_text(nullptr);
        // The empty file just created is removed, so a second attempt does not fail with "exists
        // already".
        QFile::remove(path);
        return false;
    }
    sf_command(file_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    path_ = path;
    frames_ = 0;
    return true;
}

// A count of zero or less succeeds just when a file is open. In a mono 8-bit file one frame is one
// byte, so frames_ is also data_bytes(): 4096 samples written add 4096 bytes.
bool WavWriter::write(const qint16* samples, qsizetype count) {
    if (!file_ || count <= 0) {
        return file_ != nullptr;
    }
    const sf_count_t written = sf_write_short(file_, samples, count);
    frames_ += written;
    return written == count;
}

void WavWriter::close() {
    if (file_) {
        sf_close(file_);
        file_ = nullptr;
    }
    path_.clear();
}

WavReader::~WavReader() {
    close();
}

bool WavReader::open(const QString& path, QString* error) {
    close();
    // Opened without waiting, and read only when it is a plain file: a FIFO
    // would hold the whole program until somebody wrote into it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = errno_text(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = S_ISDIR(st.st_mode) ? QStringLiteral("it is a folder, not a sound file")
                                     : QStringLiteral("it is not a file but a FIFO or a device");
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    SF_INFO info{};
    file_ = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (!file_) {
        *error = sf_error_text(nullptr);
        return false;
    }
    if (info.channels < 1 || info.samplerate < 1) {
        *error = QStringLiteral("no sound in it");
        close();
        return false;
    }
    format_ = QAudioFormat();
    format_.setSampleRate(info.samplerate);
    format_.setChannelCount(info.channels);
    // 24-bit data is read as 32-bit integers while file_frame_bytes_ keeps 3 per channel, so sizes
    // and positions match the file: stereo 24-bit gives 6 file bytes and 8 output bytes per frame.
    // Every subtype not named here is counted at 4 bytes a sample unless it is double.
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_U8:
        sample_ = Sample::U8;
        file_frame_bytes_ = 1;
        break;
    case SF_FORMAT_PCM_16:
        sample_ = Sample::S16;
        file_frame_bytes_ = 2;
        break;
    case SF_FORMAT_PCM_24:
        sample_ = Sample::S32;
        file_frame_bytes_ = 3;
        break;
    case SF_FORMAT_PCM_32:
        sample_ = Sample::S32;
        file_frame_bytes_ = 4;
        break;
    default:
        sample_ = Sample::Float;
        file_frame_bytes_ = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_DOUBLE ? 8 : 4;
        break;
    }
    file_frame_bytes_ *= info.channels;
    format_.setSampleFormat(sample_ == Sample::U8    ? QAudioFormat::UInt8
                            : sample_ == Sample::S16 ? QAudioFormat::Int16
                            : sample_ == Sample::S32 ? QAudioFormat::Int32
                                                     : QAudioFormat::Float);
    frames_ = info.frames;
    position_ = 0;
    return true;
}

void WavReader::close() {
    if (file_) {
        sf_close(file_);
        file_ = nullptr;
    }
    frames_ = 0;
    position_ = 0;
}

void WavReader::seek_bytes(qint64 bytes) {
    if (!file_) {
        return;
    }
    // Whole frames in file bytes, kept within the data: for stereo 16-bit (4 bytes a frame), byte
    // 1003 becomes frame 250. position_ moves only when sf_seek succeeds.
    const qint64 frame = std::clamp<qint64>(bytes / file_frame_bytes_, 0, frames_);
    const sf_count_t at = sf_seek(file_, frame, SEEK_SET);
    if (at >= 0) {
        position_ = at;
    }
}

qint64 WavReader::read(char* out, qint64 max) {
    if (!file_) {
        return 0;
    }
    const int frame_bytes = format_.bytesPerFrame();
    // Only whole frames fit: with stereo 24-bit read as 8-byte frames, max = 100 gives 12 frames
    // and 96 bytes.
    const sf_count_t frames = max / frame_bytes;
    if (frames <= 0) {
        return 0;
    }
    sf_count_t got = 0;
    switch (sample_) {
    case Sample::U8: {
        // libsndfile gives 8-bit data as signed values; the device wants them unsigned.
        std::vector<short> block(std::size_t(frames) * format_.channelCount());
        got = sf_readf_short(file_, block.data(), frames);
        auto* bytes = reinterpret_cast<unsigned char*>(out);
        for (sf_count_t i = 0; i < got * format_.channelCount(); ++i) {
            // -32768 becomes -128 + 128 = 0 and 32767 becomes 127 + 128 = 255.
            bytes[i] = static_cast<unsigned char>((block[std::size_t(i)] >> 8) + 128);
        }
        break;
    }
    case Sample::S16:
        got = sf_readf_short(file_, reinterpret_cast<short*>(out), frames);
        break;
    case Sample::S32:
        got = sf_readf_int(file_, reinterpret_cast<int*>(out), frames);
        break;
    case Sample::Float:
        got = sf_readf_float(file_, reinterpret_cast<float*>(out), frames);
        break;
    }
    if (got < 0) {
        got = 0;
    }
    position_ += got;
    if (got == 0) {
        // at_end() then reports true.
        position_ = frames_; // a file shorter than its header said: its end
    }
    return got * frame_bytes;
}

// Each format is brought to 16 bits: UInt8 by its distance from 128 shifted left 8, Int32 shifted
// right 16, Float clamped to 1.0 and scaled by 32767, with NaN and infinity skipped. A trailing
// partial sample is ignored. The final cap matters: UInt8 0 gives 128 << 8 = 32768, and Int16
// -32768 gives 32768.
int peak_level(const char* data, qint64 bytes, QAudioFormat::SampleFormat format) {
    int peak = 0;
    switch (format) {
    case QAudioFormat::UInt8:
        for (qint64 i = 0; i < bytes; ++i) {
            peak = std::max(peak, std::abs(int(static_cast<unsigned char>(data[i])) - 128) << 8);
        }
        break;
    case QAudioFormat::Int16:
        for (qint64 i = 0; i + 1 < bytes; i += 2) {
            qint16 s;
            std::memcpy(&s, data + i, 2);
            peak = std::max(peak, std::abs(int(s)));
        }
        break;
    case QAudioFormat::Int32:
        for (qint64 i = 0; i + 3 < bytes; i += 4) {
            qint32 s;
            std::memcpy(&s, data + i, 4);
            peak = std::max(peak, int(std::abs(qint64(s)) >> 16));
        }
        break;
    case QAudioFormat::Float:
        for (qint64 i = 0; i + 3 < bytes; i += 4) {
            float s;
            std::memcpy(&s, data + i, 4);
            if (std::isfinite(s)) {
                peak = std::max(peak, int(std::min(1.0f, std::fabs(s)) * 32767));
            }
        }
        break;
    default:
        break;
    }
    return std::min(peak, 32767);
}
