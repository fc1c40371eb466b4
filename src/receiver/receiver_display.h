#pragma once

#include <QObject>
#include <QString>
#include <array>

// The texts of the front panel's displays, as the receiver's answers and the
// panel logic set them. The panel widgets only show what is published here.
class ReceiverDisplay : public QObject {
    Q_OBJECT
public:
    enum class Field {
        Frequency,   // lbl_vfo_A
        Channel,     // lbl_ch
        Mode,        // p_mode
        Bandwidth,   // p_bandW
        Agc,         // p_AGC
        Attenuator,  // p_ATT
        Noise,       // p_Noise
        Band,        // lbl_banda
        Model,       // lbl_model
        StationName, // lbl_nome_stazione
        StationCall, // lbl_call_stazione
        Count
    };
    Q_ENUM(Field)

    // Which of the VFO, channel and lock buttons is lit, and the colours of
    // the two displays that go with it.
    enum class State { Vfo, Channel, Locked };
    Q_ENUM(State)

    explicit ReceiverDisplay(QObject* parent = nullptr);

    const QString& text(Field field) const { return texts_[static_cast<int>(field)]; }
    void set_text(Field field, const QString& text);
    void clear_station_labels();

    int smeter() const { return smeter_; }
    void set_smeter(int position);

    State state() const { return state_; }
    void set_state(State state);

    // The frequency text last shown from a report: what the display goes
    // back to when a keypad entry is abandoned.
    const QString& reported_frequency() const { return reported_frequency_; }
    void set_reported_frequency(const QString& text) { reported_frequency_ = text; }
    // The channel as the keypad shows it again: "005" after a report or a
    // step down, "5" after a step up or an entry.
    const QString& channel_text() const { return channel_text_; }
    void set_channel_text(const QString& text) { channel_text_ = text; }

signals:
    void text_changed(ReceiverDisplay::Field field, const QString& text);
    void smeter_changed(int position);
    void state_changed(ReceiverDisplay::State state);

private:
    std::array<QString, static_cast<int>(Field::Count)> texts_;
    int smeter_ = 0;
    State state_ = State::Vfo;
    QString reported_frequency_;
    QString channel_text_ = QStringLiteral("1");
};
