#pragma once

#include <QString>

// The program's copy of the receiver state. The receiver's reports overwrite
// it, so the command builders always start from what the receiver last said.
struct RadioStatus {
    QString frequency_digits;    // 8 digits in receiver units, as last reported or entered
    QString displayed_frequency; // the frequency text last shown from a report
    int mode = 0;
    int agc = 0;
    int attenuator = 0;
    int bandwidth = 0;
    int noise_blanker = 0; // changed only by the panel, never by a report
    int channel_number = 1;
    QString channel_text = QStringLiteral("1");
    bool remote = true;        // "H1" sent: the program holds the receiver
    bool channel_mode = false; // the panel shows a memory channel
    bool awaiting_answer = false;
    QString last_dial_digits; // frequency digits when the dial last sent
};
