#pragma once

#include <QAudioFormat>
#include <QString>

struct sf_private_tag;

// WAV files through libsndfile. The writer keeps the file's header up to
// date as it goes, so that a recording cut off (a device gone, the program
// killed) is still a complete file up to its last block.
class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // 8-bit unsigned PCM, mono, at that rate. False with *error.
    bool open(const QString& path, int sample_rate, QString* error);
    // 16-bit samples, mono; false when the file took fewer (disk full).
    bool write(const qint16* samples, qsizetype count);
    void close();
    bool is_open() const { return file_ != nullptr; }
    const QString& path() const { return path_; }
    // Bytes of sound data written so far.
    qint64 data_bytes() const { return frames_; }

private:
    sf_private_tag* file_ = nullptr;
    QString path_;
    qint64 frames_ = 0;
};

// A sound file read in its own format, as far as a sound device takes it:
// 8-bit unsigned, 16-bit, 24 and 32-bit (as 32-bit) integers; anything
// else (float, compressed) as 32-bit float.
class WavReader {
public:
    WavReader() = default;
    WavReader(const WavReader&) = delete;
    WavReader& operator=(const WavReader&) = delete;
    ~WavReader();

    bool open(const QString& path, QString* error);
    void close();
    bool is_open() const { return file_ != nullptr; }

    const QAudioFormat& format() const { return format_; }
    // Sound data in the file's own sample size, and where reading stands.
    qint64 data_bytes() const { return frames_ * file_frame_bytes_; }
    qint64 position_bytes() const { return position_ * file_frame_bytes_; }
    bool at_end() const { return position_ >= frames_; }
    // Bytes of one frame in the file's own sample size.
    int file_frame_bytes() const { return file_frame_bytes_; }
    // Moves to that byte of the sound data, down to a whole frame.
    void seek_bytes(qint64 bytes);
    // Up to max bytes of whole frames in format(); 0 at the end.
    qint64 read(char* out, qint64 max);

private:
    enum class Sample { U8, S16, S32, Float };

    sf_private_tag* file_ = nullptr;
    QAudioFormat format_;
    Sample sample_ = Sample::S16;
    qint64 frames_ = 0;
    qint64 position_ = 0;
    int file_frame_bytes_ = 2;
};

// The peak of a block of samples on the 16-bit scale (0..32767), whatever
// their format: the scale of the level bar and of the recording squelch.
int peak_level(const char* data, qint64 bytes, QAudioFormat::SampleFormat format);
