#pragma once

#include <QString>
#include <QStringList>
#include <array>

class IniFile;

// Every key of sondrel.ini that the start-up read takes, with its default.
// Text keys stay text as the user wrote them; the accessors below convert.
struct Settings {
    // [decoder]
    QString ip_addr = QStringLiteral("127.0.0.1");
    QString ip_port = QStringLiteral("1234");
    // [Radio]
    QString model = QStringLiteral("525");
    QString user_step = QStringLiteral("25000");
    QString com_port = QStringLiteral("1");
    bool com_port_set = false; // the file names a port (else the default above)
    int com_speed = 2;
    QString channel = QStringLiteral("1");
    // [Audio]
    QString max_rec_time = QStringLiteral("300");
    int in_device = 0;
    int out_device = 0;
    QString audio_mode = QStringLiteral("0");
    // [Radio]
    QString show_band = QStringLiteral("0");
    int initial_step = 2;
    int autospeed = 500;
    // [Audio]
    int realtime = 10;
    int playback = 10;
    int squelch = 10;
    // [database]
    QString station_db = QStringLiteral("sondrel.db");
    QString logbook_db = QStringLiteral("logbook.db");
    // [Radio]
    QString converter = QStringLiteral("0");
    int ecss = 0;
    int ext_bw_filter = 0;
    int show_utc = 0;
    int hpos = 10;
    int vpos = 10;
    int hdim = 760;
    int vdim = 667;
    int maxi = 0;
    // [bands] start frequencies in kHz of the band menu
    std::array<int, 15> br{150,   531,   3200,  3900,  4750,  5730,  7200, 9400,
                           11600, 13570, 15030, 17480, 18900, 21450, 25670};
    std::array<int, 11> ham{1800,  3500,  5332,  7000,  10100, 14000,
                            18068, 21000, 24890, 28000, 26500};
    std::array<int, 9> mar{2182, 4125, 6215, 8291, 12290, 16420, 18795, 22060, 25097};
    std::array<int, 5> per{10000, 10000, 10000, 10000, 10000};
    // [tracking] where the tracking program's updates arrive, and the
    // command line that starts it (none: nothing is started)
    QString tracking_port = QStringLiteral("4535");
    QString tracking_program;
    // [signal] the S-meter history and the listening scan
    int signal_keep_days = 90;
    int signal_settle_ms = 600;
    int signal_dwell_ms = 2000;
    // [schedules] where the season's schedules are fetched from, which of
    // them, and how many days an update lasts before the start checks again
    // (the last update of each, with its ETag and Last-Modified, is written
    // there too, by the update itself)
    QString schedules_eibi_url = QStringLiteral("http://www.eibispace.de/dx/");
    QString schedules_hfcc_url = QStringLiteral("https://www.hfcc.org/data/");
    int schedules_use_eibi = 1;
    int schedules_use_hfcc = 1;
    int schedules_check_days = 7;
    // [web] the web remote: off unless enabled; on loopback unless told; a
    // password (kept as a salted hash, password_hash, by the program) needed
    // off loopback, and there also a certificate and key (PEM) unless plain
    // HTTP is allowed
    int web_enabled = 0;
    QString web_port = QStringLiteral("8073");
    QString web_listen = QStringLiteral("127.0.0.1");
    QString web_certificate;
    QString web_key;
    int web_allow_plain_http = 0;
    // [rigctld] the hamlib-compatible server for other radio programs
    int rigctld_enabled = 0;
    QString rigctld_port = QStringLiteral("4532");

    bool is_535() const { return model == QLatin1String("535"); }
    bool is_525() const { return model == QLatin1String("525"); }
    // The converter text as applied: the 535 has no converter.
    QString effective_converter() const { return is_535() ? QStringLiteral("0") : converter; }
    bool converter_flag() const { return effective_converter() == QLatin1String("1"); }
    bool ecss_flag() const { return is_535() && ecss == 1; }
    bool ext_bw_flag() const { return ext_bw_filter == 1; }
    bool utc_clock() const { return show_utc == 1; }

    int decoder_port() const; // IPPort, 1234 when not a number
    // TCP ports 1..65535; the default when the text is anything else.
    quint16 tracking_port_number() const;
    quint16 rigctld_port_number() const;
    quint16 web_port_number() const;
    int user_step_units() const; // whole part of user_step / 10, in 10 Hz
    int channel_number() const;  // channel, 1 when not a number
    QString channel_text() const;
    int initial_step_selection() const; // 0 (none) to 7
    QString serial_device() const;      // device path for ComPort
    int baud_rate() const;

    // The "INFO > " lines that describe the selected receiver and port.
    QStringList receiver_info_lines() const;
};

Settings read_settings(const IniFile& ini);

struct WindowPlacement {
    int left = 10;
    int top = 10;
    int width = 760;
    int height = 667;
    bool maximised = false;
};

// Written at close: the three volume sliders and the window placement.
void save_window_and_volumes(IniFile& ini, int realtime, int playback, int squelch,
                             const WindowPlacement& window);
