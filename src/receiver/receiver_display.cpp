/*
 * Holds the front panel's texts, S-meter position and lit-button state, and emits each signal only
 * when a setter actually changes the stored value.
 */
#include "receiver/receiver_display.h"

// Fields not set here (band, model, station name and call) start as empty strings.
ReceiverDisplay::ReceiverDisplay(QObject* parent) : QObject(parent) {
    texts_[static_cast<int>(Field::Frequency)] = QStringLiteral("RX ?");
    texts_[static_cast<int>(Field::Channel)] = QStringLiteral("-.-");
    texts_[static_cast<int>(Field::Mode)] = QStringLiteral("FAX");
    texts_[static_cast<int>(Field::Bandwidth)] = QStringLiteral("NARR");
    texts_[static_cast<int>(Field::Agc)] = QStringLiteral("OFF");
    texts_[static_cast<int>(Field::Attenuator)] = QStringLiteral("OFF");
    texts_[static_cast<int>(Field::Noise)] = QStringLiteral("--");
}

void ReceiverDisplay::set_text(Field field, const QString& text) {
    QString& slot = texts_[static_cast<int>(field)];
    if (slot != text) {
        slot = text;
        emit text_changed(field, text);
    }
}

// Each label emits text_changed only if it was not already empty.
void ReceiverDisplay::clear_station_labels() {
    set_text(Field::StationName, QString());
    set_text(Field::StationCall, QString());
}

void ReceiverDisplay::set_smeter(int position) {
    if (smeter_ != position) {
        smeter_ = position;
        emit smeter_changed(position);
    }
}

void ReceiverDisplay::set_state(State state) {
    if (state_ != state) {
        state_ = state;
        emit state_changed(state);
    }
}
