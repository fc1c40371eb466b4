#pragma once

#include <QByteArray>
#include <QObject>

struct OpusEncoder;

// The receiver's audio made into Opus packets once, for every listener:
// 16 kHz mono samples in, one packet each 20 ms out (libopus, about
// 24 kbit/s, tuned for voice and music alike).
class OpusStream : public QObject {
    Q_OBJECT
public:
    static constexpr int rate = 16000;
    static constexpr int frame_samples = rate / 50; // 20 ms
    static constexpr int bitrate = 24000;

    explicit OpusStream(QObject* parent = nullptr);
    ~OpusStream() override;

    bool start(QString* error);
    void stop();
    bool running() const { return encoder_ != nullptr; }
    // 16-bit mono samples at rate, in any block size.
    void feed(const QByteArray& pcm);

signals:
    void packet(const QByteArray& opus);

private:
    OpusEncoder* encoder_ = nullptr;
    QByteArray pending_;
};
