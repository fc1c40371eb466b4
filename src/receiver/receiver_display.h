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

signals:
    void text_changed(ReceiverDisplay::Field field, const QString& text);
    void smeter_changed(int position);
    void state_changed(ReceiverDisplay::State state);

private:
    std::array<QString, static_cast<int>(Field::Count)> texts_;
    int smeter_ = 0;
    State state_ = State::Vfo;
};
