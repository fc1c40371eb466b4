/*
 * Builds the receiver's fixed-size face from absolutely placed labels, segment displays, buttons,
 * sliders, menus and a dial, and wires each control to one part of PanelLogic (controls, steps,
 * keypad, dial, bands or clock). Shown values come the other way: ReceiverDisplay's text_changed
 * and state_changed land in show_text and show_state, which find each field's label through
 * labels_, indexed by Field. The build_* calls must run before the constructor's first show_text
 * and show_state pass, because those read labels_, frequency_, channel_ and the VFO, MEMO and LOCK
 * buttons that the builders create. The static background is painted once into face_ and copied on
 * every repaint.
 */
#include "panel/ui/front_panel.h"

#include "panel/panel_logic.h"
#include "panel/ui/dial_widget.h"
#include "panel/ui/frequency_display.h"
#include "panel/ui/panel_accessibility.h"
#include "panel/ui/panel_button.h"
#include "panel/ui/smeter_bar.h"
#include "receiver/command_set.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QSlider>

using Field = ReceiverDisplay::Field;
using State = ReceiverDisplay::State;
using Setting = RadioCommands::Setting;
using Direction = RadioCommands::Direction;
using Look = PanelButton::Look;

namespace {
// kYellow lights whichever of the frequency and channel displays is active and kDarkYellow dims
// the other (see show_state); kCaption is for captions and scales, kCyan for the setting value
// panels.
const QColor kYellow(0xff, 0xd0, 0x20);
const QColor kDarkYellow(0x88, 0x88, 0x00);
const QColor kCaption(0x9a, 0xa4, 0xb0);
const QColor kCyan(0x60, 0xd0, 0xff);

// Three faces for the whole panel (and one for the displays): every extra
// size or weight is another font to load before the first frame.
QFont panel_font(FrontPanel::Text style) {
    // Fixed takes the system's fixed-pitch font and the other styles the default font; Small gets
    // 10 pixels, while Large and Fixed both get 13, and every style is bold.
    const bool fixed = style == FrontPanel::Text::Fixed;
    QFont f = fixed ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QFont();
    f.setPixelSize(style == FrontPanel::Text::Small ? 10 : 13);
    f.setBold(true);
    return f;
}

// Only the WindowText role is changed, and QLabel draws its text in that role; the widget's other
// palette roles are kept.
void set_text_colour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, colour);
    w->setPalette(pal);
}

// The setting buttons, in the order of the value panels above them.
struct SettingButton {
    // The ReceiverDisplay field whose text this value panel shows; spoken() finds the entry's
    // screen-reader name by this field.
    Field field;
    // Object name of the value label above the button.
    const char* panel;
    const char* button;
    const char* caption;
    Setting setting;
    // Also the prefix spoken() puts before the value, e.g. "Noise blanker: " followed by the
    // panel's text.
    const char* spoken;   // the value panel's name for a screen reader
    const char* keyboard; // the button's right click and key
};
// Entry i sits in column i and is paired with menus[i] in build_setting_buttons, so the two lists
// must keep the same order and length.
constexpr SettingButton kSettings[] = {
    {Field::Mode, "p_mode", "btn_mode", "MODE", Setting::Mode, "Mode",
     "Next mode; F8 does the same; right click lists the modes"},
    {Field::Bandwidth, "p_bandW", "btn_BW", "BW", Setting::Bandwidth, "Bandwidth",
     "Next bandwidth; F11 does the same; right click lists them"},
    {Field::Agc, "p_AGC", "btn_agc", "AGC", Setting::Agc, "AGC",
     "Next AGC; F9 does the same; right click lists them"},
    {Field::Attenuator, "p_ATT", "btn_ATT", "ATT", Setting::Attenuator, "Attenuator",
     "Attenuator on or off; F10 does the same; right click lists both"},
    {Field::Noise, "p_Noise", "btn_NB", "NB", Setting::NoiseBlanker, "Noise blanker",
     "Next noise blanker; F12 does the same; right click lists them"},
};
// Horizontal pitch of the setting columns: column i starts at x = 14 + i * 72, so i = 2 starts at
// 158, and the 66-pixel-wide panels leave 6 pixels between columns.
constexpr int kColumn = 72;
} // namespace

// The builders fill labels_ and the member pointers first; only then can the current texts and
// state be shown and the change signals connected, so the first frame already shows live values.
FrontPanel::FrontPanel(ReceiverDisplay& display, PanelLogic& logic, bool is_535, QWidget* parent)
    : QWidget(parent), display_(display), logic_(logic) {
    setObjectName(QStringLiteral("front_panel"));
    // The size is fixed because every child geometry and the painted face use absolute pixel
    // positions inside 760 by 232.
    setFixedSize(panel_width, panel_height);
    // Small is the panel's own font, so labels made in that style inherit it and make_label skips
    // setFont for them.
    setFont(panel_font(Text::Small));
    install_panel_accessibility();

    build_displays();
    build_setting_buttons();
    build_tuning_buttons();
    build_mode_buttons(is_535);
    build_right_side(is_535);
    build_display_menu();

    // Every field up to Count is pushed once; fields that have no label stay null in labels_, and
    // show_text skips them.
    for (int i = 0; i < int(Field::Count); ++i) {
        show_text(Field(i), display_.text(Field(i)));
    }
    show_state(display_.state());
    connect(&display_, &ReceiverDisplay::text_changed, this, &FrontPanel::show_text);
    connect(&display_, &ReceiverDisplay::state_changed, this, &FrontPanel::show_state);
}

void FrontPanel::set_timer_text(const QString& text) {
    timer_->setText(text);
}

void FrontPanel::set_tracking_shown(bool shown) {
    tracking_->setVisible(shown);
}

// The label is parented to the panel, so Qt deletes it with the panel. Large and Fixed get their
// own font; Small uses the inherited one.
QLabel* FrontPanel::make_label(const char* name, const QRect& geometry, Text style,
                               Qt::Alignment align, const QColor& colour) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    if (style != Text::Small) { // the panel's own font
        l->setFont(panel_font(style));
    }
    l->setAlignment(align);
    set_text_colour(l, colour);
    return l;
}

// look comes in as an int and is cast to Look, so plain tables such as the keypad's can give it as
// 0, 1 or 2.
PanelButton* FrontPanel::make_button(const char* name, const QString& caption,
                                     const QRect& geometry, int look) {
    auto* b = new PanelButton(QString::fromLatin1(name), caption, Look(look), this);
    b->setGeometry(geometry);
    return b;
}

void FrontPanel::build_displays() {
    // Nine 25-pixel cells right-aligned at x 258: the digits sit where a
    // click on them tunes that digit.
    frequency_ = new SegmentDisplay(QStringLiteral("lbl_vfo_A"), 25, 9, 258, this);
    // With nine 25-pixel cells ending at x 258 inside this label, the digits span x 33 to 258, and
    // display_clicked receives click positions in these same label coordinates.
    frequency_->setGeometry(18, 16, 270, 56);
    frequency_->setToolTip(QStringLiteral("Right mouse to locate\rfrequency in table"));
    connect(frequency_, &SegmentDisplay::mouse_pressed, this,
            [this](Qt::MouseButton button, const QPoint& at) {
                // focus_home is emitted before anything else, so the keyboard returns to the
                // window's edit field whichever button was pressed.
                emit focus_home();
                const bool right = button == Qt::RightButton;
                // A right click opens the display menu at the click point and is still reported to
                // display_clicked, with right set to true.
                if (right) {
                    display_menu_->popup(frequency_->mapToGlobal(at));
                }
                logic_.controls.display_clicked(right, at.x(), at.y());
            });
    labels_[int(Field::Frequency)] = frequency_;

    // Three 22-pixel cells ending at x 86 put the channel digits between x 20 and 86 of this
    // label.
    channel_ = new SegmentDisplay(QStringLiteral("lbl_ch"), 22, 3, 86, this);
    channel_->setGeometry(330, 16, 100, 56);
    // The lambda ignores the button and position: any mouse button on the channel display acts
    // like the MEMO button.
    connect(channel_, &SegmentDisplay::mouse_pressed, this, [this] {
        emit focus_home();
        logic_.controls.channel_pressed();
    });
    labels_[int(Field::Channel)] = channel_;
    make_label("lbl_ch_caption", {300, 20, 30, 14}, Text::Small, Qt::AlignLeft, kCaption)
        ->setText(QStringLiteral("CH"));
    timer_ = make_label("lbl_timer", {22, 12, 120, 13}, Text::Small, Qt::AlignLeft,
                        QColor(0xe0, 0x30, 0x30));
    // The tracking label starts hidden and appears only through set_tracking_shown.
    tracking_ = make_label("lbl_tracking", {150, 12, 80, 13}, Text::Small, Qt::AlignLeft,
                           QColor(0xe0, 0x30, 0x30));
    tracking_->setText(QStringLiteral("Tracking"));
    tracking_->hide();

    labels_[int(Field::StationName)] =
        make_label("lbl_nome_stazione", {22, 76, 300, 17}, Text::Large,
                   Qt::AlignLeft | Qt::AlignVCenter, Qt::white);
    labels_[int(Field::StationCall)] =
        make_label("lbl_call_stazione", {22, 93, 240, 15}, Text::Small,
                   Qt::AlignLeft | Qt::AlignVCenter, kCaption);
    // Right-aligned so the band text ends at x 438, inside the display window painted from x 12 to
    // 448.
    labels_[int(Field::Band)] = make_label("lbl_banda", {270, 93, 168, 15}, Text::Small,
                                           Qt::AlignRight | Qt::AlignVCenter, kYellow.darker(115));
}

void FrontPanel::build_setting_buttons() {
    // Caption i is paired with code i of the list below, so "USB" sends 2 and "ECSS-USB" sends 7;
    // the empty caption at index 7 meets code -1 and becomes a separator.
    const QStringList mode_captions{"AM",  "USB", "LSB", "CW",       "RTTY",
                                    "FAX", "FM",  "",    "ECSS-USB", "ECSS-LSB"};
    ReceiverControls& c = logic_.controls;
    // menus[i] belongs to kSettings[i], so this list follows kSettings' order: mode, bandwidth,
    // AGC, attenuator, noise blanker.
    QMenu* menus[] = {
        code_menu("menu_mode", mode_captions, {4, 2, 3, 1, 0, 6, 5, -1, 7, 8},
                  [&c](int code) { c.mode_menu(code); }),
        code_menu("menu_bandwidth", command_set::bandwidth_texts(), {0, 1, 2, 3, 4},
                  [&c](int code) { c.bandwidth_menu(code); }),
        code_menu("menu_agc", command_set::agc_texts(), {0, 1, 2},
                  [&c](int code) { c.agc_menu(code); }),
        code_menu("menu_attenuator", command_set::attenuator_texts(), {0, 1},
                  [&c](int code) { c.attenuator_menu(code); }),
        code_menu("menu_noise", command_set::noise_menu_captions(), {0, 1, 2},
                  [&c](int code) { c.noise_menu(code); }),
    };
    QList<PanelButton*> buttons;
    for (int i = 0; i < int(std::size(kSettings)); ++i) {
        const SettingButton& setting_button = kSettings[i];
        // Column i of the setting row: e.g. the attenuator, i = 3, sits at x 230, with its value
        // panel at y 118 and its button just below at y 141.
        const int x = 14 + i * kColumn;
        QLabel* value =
            make_label(setting_button.panel, {x, 118, 66, 20}, Text::Fixed, Qt::AlignCenter, kCyan);
        // Without autoFillBackground the Window colour set below would not be drawn behind the
        // value.
        value->setAutoFillBackground(true);
        QPalette pal = value->palette();
        pal.setColor(QPalette::Window, QColor(0x06, 0x12, 0x1c));
        value->setPalette(pal);
        // Registering the label under its field is what lets show_text update it.
        labels_[int(setting_button.field)] = value;

        PanelButton* b =
            make_button(setting_button.button, QString::fromLatin1(setting_button.caption),
                        {x, 141, 66, 24}, int(Look::Function));
        b->setAccessibleDescription(QString::fromLatin1(setting_button.keyboard));
        QMenu* menu = menus[i];
        const Setting setting = setting_button.setting;
        // A left press goes to the logic; a right press opens the menu under the button's
        // bottom-left corner; other buttons do nothing.
        connect(b, &PanelButton::pressed, this, [this, b, menu, setting](Qt::MouseButton button) {
            if (button == Qt::LeftButton) {
                logic_.controls.setting_pressed(setting);
            } else if (button == Qt::RightButton) {
                menu->popup(b->mapToGlobal(QPoint(0, b->height())));
            }
        });
        // The release is forwarded whatever the button, including after a right click that only
        // opened the menu.
        connect(b, &PanelButton::released, this,
                [this, setting] { logic_.controls.setting_released(setting); });
        // The list index matches kSettings' index, which the lambda below relies on to find a
        // button by setting.
        buttons.append(b);
    }
    // The pressed look follows the logic's setting_pressed_changed rather than the mouse; the list
    // of pointers is captured by value, so it outlives this function.
    connect(&logic_.controls, &ReceiverControls::setting_pressed_changed, this,
            [buttons](Setting which, bool pressed) {
                for (int i = 0; i < int(std::size(kSettings)); ++i) {
                    if (kSettings[i].setting == which) {
                        buttons[i]->set_shown_pressed(pressed);
                    }
                }
            });

    // The audio monitor's mute, beside the setting buttons.
    const int x = 14 + 5 * kColumn;
    // The monitor column is the sixth one, at x = 14 + 5 * 72 = 374.
    make_label("lbl_monitor", {x, 118, 66, 20}, Text::Small, Qt::AlignCenter, kCaption)
        ->setText(QStringLiteral("MONITOR"));
    PanelButton* mute =
        make_button("btn_MEMO", QStringLiteral("MUTE"), {x, 141, 66, 24}, int(Look::Function));
    // The lamp is lit only through mute_lit_changed from the logic; the click itself only asks to
    // mute.
    mute->set_has_lamp(true);
    mute->setAccessibleDescription(QStringLiteral("Silences the audio monitor"));
    connect(mute, &PanelButton::pressed, this, [this](Qt::MouseButton button) {
        if (button == Qt::LeftButton) {
            logic_.controls.mute_clicked();
        }
    });
    connect(&logic_.controls, &ReceiverControls::mute_lit_changed, mute, &PanelButton::set_lit);
}

// Codes are walked in order: a negative code adds a separator and its caption is skipped; any
// other code adds an action that calls pick with that code. captions must have at least as many
// entries as codes, because captions[i] is read for each non-negative code.
QMenu* FrontPanel::code_menu(const char* name, const QStringList& captions, const QList<int>& codes,
                             const std::function<void(int)>& pick) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < codes.size(); ++i) {
        if (codes[i] < 0) {
            menu->addSeparator();
            continue;
        }
        const int code = codes[i];
        // pick is copied into each action's lambda, so the std::function given by the caller need
        // not outlive the menu.
        menu->addAction(captions[i], this, [pick, code] { pick(code); });
    }
    return menu;
}

void FrontPanel::build_tuning_buttons() {
    const char* const names[] = {"btn_01k", "btn_1k",  "btn_3k",    "btn_5k",
                                 "btn_9k",  "btn_12k", "btn_User_k"};
    const char* const captions[] = {"10 Hz", "100 Hz", "1 k", "5 k", "9 k", "12.5 k", "USER"};
    // Steps are numbered 1 to 7: "5 k" is i = 3, so it selects step 4, matching F4;
    // step_buttons_[0] is never set.
    for (int i = 0; i < 7; ++i) {
        PanelButton* b = make_button(names[i], QString::fromLatin1(captions[i]),
                                     {14 + i * 48, 171, 45, 26}, int(Look::Function));
        b->set_has_lamp(true);
        b->setAccessibleDescription(QStringLiteral("Tuning step; F%1 does the same").arg(i + 1));
        step_buttons_[i + 1] = b;
        // Any mouse button selects the step; the button's lamp changes only when step_selected
        // comes back.
        connect(b, &PanelButton::pressed, this, [this, i] { logic_.steps.select_step(i + 1); });
    }
    // Only the lamp equal to selection is lit; a selection outside 1 to 7 leaves all seven dark.
    connect(&logic_.steps, &StepTuning::step_selected, this, [this](int selection) {
        for (int i = 1; i <= 7; ++i) {
            step_buttons_[i]->set_lit(i == selection);
        }
    });
    for (const bool up : {false, true}) {
        PanelButton* b = make_button(up ? "btn_freq_up" : "btn_freq_down",
                                     up ? QStringLiteral("UP") : QStringLiteral("DOWN"),
                                     {up ? 400 : 352, 171, 46, 26}, int(Look::Accent));
        b->setAccessibleDescription(up ? QStringLiteral("One step up; the + key does the same")
                                       : QStringLiteral("One step down; the - key does the same"));
        // Only left-button presses and releases reach the logic, so each frequency_pressed is
        // followed by a matching frequency_released.
        connect(b, &PanelButton::pressed, this, [this, up](Qt::MouseButton button) {
            if (button == Qt::LeftButton) {
                logic_.steps.frequency_pressed(up ? Direction::Up : Direction::Down);
            }
        });
        connect(b, &PanelButton::released, this, [this](Qt::MouseButton button) {
            if (button == Qt::LeftButton) {
                logic_.steps.frequency_released();
            }
        });
    }
}

void FrontPanel::build_mode_buttons(bool is_535) {
    vfo_ = make_button("btn_vfoA", QStringLiteral("VFO"), {14, 202, 60, 24}, int(Look::Function));
    channel_button_ =
        make_button("btn_channel", QStringLiteral("MEMO"), {78, 202, 60, 24}, int(Look::Function));
    lock_ =
        make_button("btn_lock", QStringLiteral("LOCK"), {142, 202, 60, 24}, int(Look::Function));
    // The three lamps are lit by show_state from the receiver's state, not by these clicks.
    for (PanelButton* b : {vfo_, channel_button_, lock_}) {
        b->set_has_lamp(true);
    }
    vfo_->setAccessibleDescription(QStringLiteral("Back to the VFO frequency"));
    channel_button_->setAccessibleDescription(
        QStringLiteral("Memory channels: the keypad then takes a channel number"));
    lock_->setAccessibleDescription(
        QStringLiteral("Hands the receiver to its own front panel, or takes it back"));
    connect(vfo_, &PanelButton::pressed, this, [this] { logic_.controls.vfo_pressed(); });
    connect(channel_button_, &PanelButton::pressed, this,
            [this] { logic_.controls.channel_pressed(); });
    connect(lock_, &PanelButton::pressed, this, [this] { logic_.controls.lock_pressed(); });

    for (const bool up : {false, true}) {
        PanelButton* b = make_button(up ? "btn_chu" : "btn_chd",
                                     up ? QStringLiteral("CH +") : QStringLiteral("CH -"),
                                     {up ? 278 : 222, 202, 52, 24}, int(Look::Function));
        b->setToolTip(QStringLiteral("Left mouse = 1 channel\rRight mouse = 10 channels"));
        b->setAccessibleDescription(QStringLiteral("One channel; right click ten"));
        // A right press asks for ten channels and any other button for one; the release is
        // forwarded for every button.
        connect(b, &PanelButton::pressed, this, [this, up](Qt::MouseButton button) {
            logic_.steps.channel_pressed(up ? Direction::Up : Direction::Down,
                                         button == Qt::RightButton);
        });
        connect(b, &PanelButton::released, this, [this] { logic_.steps.channel_released(); });
    }

    PanelButton* power =
        make_button("btn_POWER", QStringLiteral("POWER"), {382, 202, 64, 24}, int(Look::Function));
    power->set_has_lamp(true);
    power->setAccessibleDescription(QStringLiteral("Switches the NRD-535 off, or on again"));
    // On other models POWER is hidden but still built and connected.
    power->setVisible(is_535);
    connect(power, &PanelButton::pressed, this, [this] { logic_.controls.power_pressed(); });
    connect(&logic_.controls, &ReceiverControls::power_lit_changed, power, &PanelButton::set_lit);
}

void FrontPanel::build_right_side(bool is_535) {
    labels_[int(Field::Model)] = make_label("lbl_model", {458, 10, 120, 18}, Text::Large,
                                            Qt::AlignLeft | Qt::AlignVCenter, Qt::white);
    // The clock shows zeros until PanelClock first sends its text.
    clock_ = make_label("lbl_clock", {590, 10, 158, 18}, Text::Fixed,
                        Qt::AlignRight | Qt::AlignVCenter, kCaption);
    clock_->setText(QStringLiteral("00:00:00"));
    connect(&logic_.clock, &PanelClock::text_changed, clock_, &QLabel::setText);

    // S-meter with its scale, and the NRD-535's passband shift and bandwidth
    // control: all hidden on the NRD-525.
    QList<QWidget*> nrd535_only;
    QLabel* s_scale =
        make_label("lbl_smeter_s", {458, 31, 170, 14}, Text::Small, Qt::AlignLeft, kCaption);
    s_scale->setText(QStringLiteral("S 1  3  5  7  9"));
    QLabel* db_scale = make_label("lbl_smeter_db", {628, 31, 120, 14}, Text::Small, Qt::AlignRight,
                                  QColor(0xff, 0x70, 0x60));
    db_scale->setText(QStringLiteral("+20 +40 +60dB"));
    smeter_ = new SMeterBar(this);
    smeter_->setGeometry(458, 46, 290, 12);
    // The bar starts at the display's current value and then follows smeter_changed.
    smeter_->set_value(display_.smeter());
    connect(&display_, &ReceiverDisplay::smeter_changed, smeter_, &SMeterBar::set_value);
    nrd535_only << s_scale << db_scale << smeter_;

    // Each call adds a 30-pixel caption at x with the slider right of it, and adds both to
    // nrd535_only, which is captured by reference, so the lambda is used only inside this
    // function.
    const auto slider = [this, &nrd535_only](const char* name, const char* label_name,
                                             const char* caption, int x, int width, int min,
                                             int max, int value) {
        QLabel* l = make_label(label_name, {x, 66, 30, 16}, Text::Small,
                               Qt::AlignLeft | Qt::AlignVCenter, kCaption);
        l->setText(QString::fromLatin1(caption));
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(x + 30, 64, width, 20);
        s->setRange(min, max);
        s->setPageStep(100);
        s->setValue(value);
        // TabFocus means a mouse click does not take keyboard focus from the edit field; the
        // slider can still be reached with Tab.
        s->setFocusPolicy(Qt::TabFocus);
        s->setAccessibleName(QString::fromLatin1(caption));
        s->setStyleSheet(QStringLiteral(
            "QSlider::groove:horizontal { height: 4px; background: #0c0d0f; border-radius: 2px; }"
            "QSlider::handle:horizontal { width: 12px; margin: -7px 0; border-radius: 3px;"
            " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #e4e6e8, stop:1 #8c9096); "
            "}"
            "QSlider::sub-page:horizontal { background: #0c0d0f; }"));
        // The filter routes the slider's mouse and key presses and releases to eventFilter below,
        // which reports them to the logic.
        s->installEventFilter(this);
        nrd535_only << l << s;
        return s;
    };
    pbs_ = slider("track1", "lbl_PBS", "PBS", 458, 116, ReceiverControls::pbs_min,
                  ReceiverControls::pbs_max, 0);
    pbs_->setAccessibleDescription(
        QStringLiteral("Passband shift in hertz; right click sets it back to 0"));
    bwc_ = slider("track2", "lbl_BWC", "BWC", 608, 110, ReceiverControls::bwc_min,
                  ReceiverControls::bwc_max, ReceiverControls::bwc_start);
    bwc_->setAccessibleDescription(QStringLiteral("Bandwidth control"));
    // Every value change, step by step while dragging, is forwarded to the logic.
    connect(pbs_, &QSlider::valueChanged, &logic_.controls, &ReceiverControls::pbs_changed);
    connect(bwc_, &QSlider::valueChanged, &logic_.controls, &ReceiverControls::bwc_changed);
    // The reset moves the slider with its signals blocked, so the new value is not sent back to
    // pbs_changed.
    connect(&logic_.controls, &ReceiverControls::pbs_reset, this, [this](int hz) {
        const QSignalBlocker quiet(pbs_);
        pbs_->setValue(hz);
    });
    // On a 525 these widgets are hidden but stay built and connected.
    for (QWidget* w : nrd535_only) {
        w->setVisible(is_535);
    }

    // Keypad: 7 8 9 CLR / 4 5 6 MHz / 1 2 3 kHz / 0 . (kHz two rows high).
    struct Key {
        const char* name;
        const char* caption;
        int key, col, row, cols, rows, look;
        const char* keyboard;
    };
    // Digits send their own value; the dot sends 10, CLR 11, kHz 12 and MHz 13; look is 0 for
    // digits, 1 for CLR and 2 for the two unit keys.
    const Key keys[] = {
        {"num7", "7", 7, 0, 0, 1, 1, 0, "Key 7"},
        {"num8", "8", 8, 1, 0, 1, 1, 0, "Key 8"},
        {"num9", "9", 9, 2, 0, 1, 1, 0, "Key 9"},
        {"img_clr", "CLR", 11, 3, 0, 1, 1, 1, "Escape clears what is typed"},
        {"num4", "4", 4, 0, 1, 1, 1, 0, "Key 4"},
        {"num5", "5", 5, 1, 1, 1, 1, 0, "Key 5"},
        {"num6", "6", 6, 2, 1, 1, 1, 0, "Key 6"},
        {"img_MHz", "MHz", 13, 3, 1, 1, 1, 2, "Tunes to what is typed, in MHz"},
        {"num1", "1", 1, 0, 2, 1, 1, 0, "Key 1"},
        {"num2", "2", 2, 1, 2, 1, 1, 0, "Key 2"},
        {"num3", "3", 3, 2, 2, 1, 1, 0, "Key 3"},
        {"img_KHz", "kHz", 12, 3, 2, 1, 2, 2, "Enter tunes to what is typed, in kHz"},
        {"num0", "0", 0, 0, 3, 2, 1, 0, "Key 0"},
        {"img_dot", ".", 10, 2, 3, 1, 1, 0, "Key . (period)"},
    };
    // A key at column c and row r sits at x = 458 + 38c and y = 92 + 34r; spans add 4-pixel gaps,
    // so "0" (two columns) is 72 wide and kHz (two rows, y 160) is 64 high.
    constexpr int x0 = 458, y0 = 92, w = 34, h = 30, gap = 4;
    for (const Key& k : keys) {
        const QRect r(x0 + k.col * (w + gap), y0 + k.row * (h + gap),
                      k.cols * w + (k.cols - 1) * gap, k.rows * h + (k.rows - 1) * gap);
        PanelButton* b = make_button(k.name, QString::fromLatin1(k.caption), r, k.look);
        b->setAccessibleDescription(QString::fromLatin1(k.keyboard));
        const int key = k.key;
        // Any mouse button presses the key.
        connect(b, &PanelButton::pressed, this, [this, key] { logic_.keypad.press(key); });
    }

    dial_ = new DialWidget(this);
    dial_->setGeometry(616, 92, 134, 134);
    dial_->set_hints_visible(true, Dial::hint);
    // The speed comes from which button is held plus Shift and Alt; focus_home is emitted after
    // the press is forwarded.
    connect(dial_, &DialWidget::zone_pressed, this,
            [this](bool up, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
                logic_.dial.pressed(
                    up ? Direction::Up : Direction::Down,
                    Dial::speed_for(button == Qt::LeftButton, button == Qt::RightButton,
                                    mods & Qt::ShiftModifier, mods & Qt::AltModifier));
                emit focus_home();
            });
    connect(dial_, &DialWidget::zone_released, &logic_.dial, &Dial::released);
    // A single step from the keyboard or wheel goes to StepTuning, not through the dial's press
    // and release.
    connect(dial_, &DialWidget::step_requested, this,
            [this](bool up) { logic_.steps.step_once(up ? Direction::Up : Direction::Down); });
    dial_->setAccessibleDescription(
        QStringLiteral("Up and Down arrows tune a step; the mouse wheel does the same"));
    // The dial's picture follows the frames the logic sends.
    connect(&logic_.dial, &Dial::frame_changed, dial_, &DialWidget::set_frame);
    connect(&logic_.dial, &Dial::hints_visible_changed, this,
            [this](bool visible) { dial_->set_hints_visible(visible, Dial::hint); });
}

// The band submenus are built once from the groups the logic has at construction time; each item
// is captured by value and named "band_" plus its key.
void FrontPanel::build_display_menu() {
    display_menu_ = new QMenu(this);
    display_menu_->setObjectName(QStringLiteral("popup_display"));
    QAction* find = display_menu_->addAction(QStringLiteral("Find this frequency"), this,
                                             &FrontPanel::find_frequency_requested);
    find->setObjectName(QStringLiteral("find_frequency"));
    display_menu_->addSeparator();
    QMenu* bands = display_menu_->addMenu(QStringLiteral("Goto to  band ..."));
    bands->setObjectName(QStringLiteral("menu_bands"));
    for (const BandMenu::Group& group : logic_.bands.groups()) {
        QMenu* sub = bands->addMenu(group.caption);
        for (const BandMenu::Item& item : group.items) {
            QAction* a =
                sub->addAction(item.caption, this, [this, item] { logic_.bands.activate(item); });
            a->setObjectName(QStringLiteral("band_") + item.key);
        }
    }
}

// Every event goes on to the base filter after being reported, except a right press on PBS, so the
// sliders still handle their own keys and drags.
bool FrontPanel::eventFilter(QObject* watched, QEvent* event) {
    // From the keyboard a slider is pressed and released around each key.
    const bool key = (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
                     !static_cast<QKeyEvent*>(event)->isAutoRepeat();
    // Auto-repeats are skipped, so holding a key gives the logic one press and one release around
    // all of the slider's moves.
    if (key && (watched == pbs_ || watched == bwc_)) {
        const bool press = event->type() == QEvent::KeyPress;
        if (watched == pbs_) {
            press ? logic_.controls.pbs_pressed(false) : logic_.controls.pbs_released();
        } else {
            press ? logic_.controls.bwc_pressed() : logic_.controls.bwc_released();
        }
        return QWidget::eventFilter(watched, event);
    }
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    // A right press on PBS reports a reset and is consumed so the slider does not move; the
    // matching release is not consumed and reaches pbs_released.
    if (watched == pbs_) {
        if (press) {
            logic_.controls.pbs_pressed(mouse->button() == Qt::RightButton);
            if (mouse->button() == Qt::RightButton) {
                return true; // the reset is the whole action
            }
        } else {
            logic_.controls.pbs_released();
        }
    } else if (watched == bwc_) {
        // BWC reports every button alike; there is no reset on it.
        if (press) {
            logic_.controls.bwc_pressed();
        } else {
            logic_.controls.bwc_released();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrontPanel::show_text(Field field, const QString& text) {
    // Fields without a label are null in labels_ and are skipped.
    if (QLabel* l = labels_[int(field)]) {
        // The name first: a screen reader told of the change reads the new one.
        l->setAccessibleName(spoken(field));
        l->setText(text);
    }
    // The frequency's spoken name includes the channel number in channel state, so a channel
    // change renames it too.
    if (field == Field::Channel) {
        frequency_->setAccessibleName(spoken(Field::Frequency));
    }
}

// What a screen reader says for a display: its value with its unit or what
// it is ("9955.000 kHz", "Channel 12", "Mode: AM").
QString FrontPanel::spoken(Field field) const {
    const QString& text = display_.text(field);
    switch (field) {
    case Field::Frequency: {
        // An empty frequency stays empty instead of becoming " kHz". In channel state, frequency
        // "9955.000" and channel "12" give "Channel 12, 9955.000 kHz".
        const QString frequency = text.isEmpty() ? text : text + QStringLiteral(" kHz");
        return display_.state() == State::Channel
                   ? QStringLiteral("Channel %1, %2").arg(display_.text(Field::Channel), frequency)
                   : frequency;
    }
    case Field::Channel:
        return QStringLiteral("Channel ") + text;
    case Field::StationName:
        return QStringLiteral("Station: ") + text;
    case Field::StationCall:
        return QStringLiteral("Call: ") + text;
    case Field::Band:
        return QStringLiteral("Band: ") + text;
    case Field::Model:
        return QStringLiteral("Receiver: ") + text;
    // Setting fields take their prefix from kSettings, e.g. Mode showing "AM" gives "Mode: AM"; a
    // field found nowhere returns its bare text.
    default:
        for (const SettingButton& b : kSettings) {
            if (b.field == field) {
                return QString::fromLatin1(b.spoken) + QStringLiteral(": ") + text;
            }
        }
        return text;
    }
}

void FrontPanel::show_state(State state) {
    // The active display is bright and the other dim; each of the Vfo, Channel and Locked states
    // lights its own lamp, and any other state lights none.
    const bool channel = state == State::Channel;
    frequency_->set_colour(channel ? kDarkYellow : kYellow);
    channel_->set_colour(channel ? kYellow : kDarkYellow);
    vfo_->set_lit(state == State::Vfo);
    channel_button_->set_lit(channel);
    lock_->set_lit(state == State::Locked);
    // Renamed here because the frequency's spoken text depends on the state.
    frequency_->setAccessibleName(spoken(Field::Frequency));
}

// The face is built on the first paint, at the device pixel ratio; the event rectangle is scaled
// into pixmap pixels, so at ratio 2 the rectangle (10, 10, 20, 20) copies the source (20, 20, 40,
// 40).
void FrontPanel::paintEvent(QPaintEvent* event) {
    // The face never changes: drawn once, then every repaint (the clock's,
    // a label's) copies the part it needs.
    if (face_.isNull()) {
        face_ = QPixmap(size() * devicePixelRatioF());
        face_.setDevicePixelRatio(devicePixelRatioF());
        paint_face(face_);
    }
    QPainter p(this);
    p.drawPixmap(event->rect(), face_,
                 QRectF(QPointF(event->rect().topLeft()) * devicePixelRatioF(),
                        QSizeF(event->rect().size()) * devicePixelRatioF()));
}

void FrontPanel::paint_face(QPixmap& target) const {
    QPainter p(&target);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    // The receiver's brushed face, its display window and the keypad well.
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, QColor(0x34, 0x37, 0x3c));
    face.setColorAt(0.5, QColor(0x26, 0x28, 0x2c));
    face.setColorAt(1, QColor(0x1a, 0x1c, 0x1f));
    p.setBrush(face);
    p.setPen(QPen(QColor(0x4a, 0x4e, 0x55), 1));
    p.drawRoundedRect(QRectF(3.5, 3.5, width() - 7, height() - 7), 8, 8);

    // The display window sits behind the frequency, channel, station and band labels, with a
    // second, lighter border one pixel outside it.
    QLinearGradient glass(0, 12, 0, 112);
    glass.setColorAt(0, QColor(0x0c, 0x10, 0x0e));
    glass.setColorAt(1, QColor(0x03, 0x05, 0x04));
    p.setBrush(glass);
    p.setPen(QPen(QColor(0x10, 0x11, 0x13), 2));
    p.drawRoundedRect(QRectF(12, 10, 436, 102), 6, 6);
    p.setPen(QPen(QColor(0x55, 0x59, 0x60), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(11, 9, 438, 104), 7, 7);

    // The keypad well sits behind the keypad and the dial, which start at y 92.
    p.setPen(QPen(QColor(0x14, 0x15, 0x18), 1));
    p.setBrush(QColor(0x1e, 0x20, 0x24));
    p.drawRoundedRect(QRectF(452, 88, 300, 140), 6, 6);

    p.setPen(kCaption.darker(130));
    p.setFont(font());
    // "kHz" is painted into the face, just right of the frequency digits, so it never changes with
    // the display.
    p.drawText(QRect(290, 58, 30, 12), Qt::AlignLeft, QStringLiteral("kHz"));
}

// Only a left double click emits the signal; other buttons are ignored.
void FrontPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit face_double_clicked();
    }
}
