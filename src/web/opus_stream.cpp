/*
 * Wraps one libopus encoder that turns a stream of 16-bit mono samples into 20 ms Opus packets,
 * each sent out by the packet signal. start creates the encoder; feed drops its input while there
 * is none. stop destroys the encoder and drops any partial frame still waiting.
 */
#include "web/opus_stream.h"

#include <opus.h>

OpusStream::OpusStream(QObject* parent) : QObject(parent) {}

OpusStream::~OpusStream() {
    stop();
}

bool OpusStream::start(QString* error) {
    // Restarting drops the encoder and the leftover samples of an earlier run.
    stop();
    int status = OPUS_OK;
    encoder_ = opus_encoder_create(rate, 1, OPUS_APPLICATION_AUDIO, &status);
    if (status != OPUS_OK || !encoder_) {
        *error =
            QStringLiteral("the Opus encoder: %1").arg(QString::fromUtf8(opus_strerror(status)));
        encoder_ = nullptr;
        return false;
    }
    // With VBR off, 24000 bit/s over 20 ms is about 60 bytes a packet, well within out below.
    opus_encoder_ctl(encoder_, OPUS_SET_BITRATE(bitrate));
    opus_encoder_ctl(encoder_, OPUS_SET_VBR(0));
    return true;
}

void OpusStream::stop() {
    if (encoder_) {
        opus_encoder_destroy(encoder_);
        encoder_ = nullptr;
    }
    pending_.clear();
}

void OpusStream::feed(const QByteArray& pcm) {
    if (!encoder_) {
        return;
    }
    pending_ += pcm;
    // 320 samples of two bytes each: 640 bytes a frame.
    constexpr qsizetype frame_bytes = frame_samples * 2;
    qsizetype at = 0;
    unsigned char out[400];
    // Only whole frames are encoded: feeding 1000 bytes encodes one frame and keeps 360 bytes for
    // the next call.
    for (; pending_.size() - at >= frame_bytes; at += frame_bytes) {
        const int n =
            opus_encode(encoder_, reinterpret_cast<const opus_int16*>(pending_.constData() + at),
                        frame_samples, out, int(sizeof out));
        // A negative result is an encoder error, and that frame yields no packet.
        if (n > 0) {
            emit packet(QByteArray(reinterpret_cast<const char*>(out), n));
        }
    }
    pending_.remove(0, at);
}
