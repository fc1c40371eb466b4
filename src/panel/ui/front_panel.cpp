#include "panel/ui/front_panel.h"

#include "panel/ui/smeter_bar.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

using Field = ReceiverDisplay::Field;

namespace {
const QColor kYellow(0xff, 0xd0, 0x20);
const QColor kDarkYellow(0x88, 0x88, 0x00);
const QColor kCaption(0x9a, 0xa4, 0xb0);

QFont fixed_font(int point_size, bool bold = false) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSize(point_size);
    f.setBold(bold);
    return f;
}

QFont sans_font(int point_size, bool bold = false) {
    QFont f;
    f.setPointSize(point_size);
    f.setBold(bold);
    return f;
}

void set_colour(QLabel* label, const QColor& colour) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
}

struct PanelSpec {
    Field field;
    const char* name;
    const char* caption;
};
constexpr PanelSpec kSettingPanels[] = {
    {Field::Mode, "p_mode", "MODE"}, {Field::Bandwidth, "p_bandW", "BW"},
    {Field::Agc, "p_AGC", "AGC"},    {Field::Attenuator, "p_ATT", "ATT"},
    {Field::Noise, "p_Noise", "NB"},
};
} // namespace

FrontPanel::FrontPanel(ReceiverDisplay& display, bool is_535, QWidget* parent)
    : QWidget(parent), display_(display) {
    setObjectName(QStringLiteral("front_panel"));
    setFixedHeight(panel_height);

    labels_[int(Field::Frequency)] = make_label(
        "lbl_vfo_A", {24, 22, 300, 62}, fixed_font(34, true), Qt::AlignRight | Qt::AlignVCenter);
    labels_[int(Field::Frequency)]->setToolTip(
        QStringLiteral("Right mouse to locate\rfrequency in table"));
    labels_[int(Field::Channel)] =
        make_label("lbl_ch", {340, 22, 96, 62}, fixed_font(28, true), Qt::AlignCenter);
    labels_[int(Field::Band)] =
        make_label("lbl_banda", {24, 88, 300, 18}, sans_font(9), Qt::AlignRight | Qt::AlignVCenter);
    labels_[int(Field::Model)] = make_label("lbl_model", {640, 14, 104, 20}, sans_font(11, true),
                                            Qt::AlignRight | Qt::AlignVCenter);
    labels_[int(Field::StationName)] =
        make_label("lbl_nome_stazione", {24, 176, 420, 20}, sans_font(11, true),
                   Qt::AlignLeft | Qt::AlignVCenter);
    labels_[int(Field::StationCall)] = make_label("lbl_call_stazione", {24, 198, 420, 18},
                                                  sans_font(10), Qt::AlignLeft | Qt::AlignVCenter);
    for (int i = 0; i < int(std::size(kSettingPanels)); ++i) {
        const PanelSpec& spec = kSettingPanels[i];
        const QRect box(24 + i * 84, 128, 76, 26);
        QLabel* caption = new QLabel(QString::fromLatin1(spec.caption), this);
        caption->setGeometry(box.x(), box.y() - 16, box.width(), 14);
        caption->setFont(sans_font(7));
        caption->setAlignment(Qt::AlignCenter);
        set_colour(caption, kCaption);
        QLabel* l = make_label(spec.name, box, fixed_font(11, true), Qt::AlignCenter);
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, QColor(0x06, 0x12, 0x1c));
        pal.setColor(QPalette::WindowText, QColor(0x60, 0xd0, 0xff));
        l->setPalette(pal);
        labels_[int(spec.field)] = l;
    }

    clock_ = new QLabel(QStringLiteral("00:00:00"), this);
    clock_->setObjectName(QStringLiteral("lbl_clock"));
    clock_->setGeometry(600, 38, 144, 20);
    clock_->setFont(fixed_font(11));
    clock_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    set_colour(clock_, kCaption);

    smeter_ = new SMeterBar(this);
    smeter_->setGeometry(460, 92, 284, 16);
    QLabel* scale_s = new QLabel(QStringLiteral("S  1   3   5   7   9"), this);
    scale_s->setObjectName(QStringLiteral("lbl_smeter_s"));
    scale_s->setGeometry(460, 74, 180, 16);
    scale_s->setFont(fixed_font(8));
    set_colour(scale_s, kCaption);
    QLabel* scale_db = new QLabel(QStringLiteral("+20  +40  +60 dB"), this);
    scale_db->setObjectName(QStringLiteral("lbl_smeter_db"));
    scale_db->setGeometry(640, 74, 104, 16);
    scale_db->setFont(fixed_font(8));
    set_colour(scale_db, QColor(0xff, 0x70, 0x60));
    for (QWidget* w : {static_cast<QWidget*>(smeter_), static_cast<QWidget*>(scale_s),
                       static_cast<QWidget*>(scale_db)}) {
        w->setVisible(is_535);
    }

    for (int i = 0; i < int(Field::Count); ++i) {
        show_text(Field(i), display_.text(Field(i)));
    }
    smeter_->set_value(display_.smeter());
    show_state(display_.state());
    connect(&display_, &ReceiverDisplay::text_changed, this, &FrontPanel::show_text);
    connect(&display_, &ReceiverDisplay::smeter_changed, smeter_, &SMeterBar::set_value);
    connect(&display_, &ReceiverDisplay::state_changed, this, &FrontPanel::show_state);
}

QLabel* FrontPanel::make_label(const char* name, const QRect& geometry, const QFont& font,
                               Qt::Alignment align) {
    QLabel* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(geometry);
    l->setFont(font);
    l->setAlignment(align);
    set_colour(l, Qt::white);
    return l;
}

void FrontPanel::show_text(Field field, const QString& text) {
    if (QLabel* l = labels_[int(field)]) {
        l->setText(text);
    }
}

void FrontPanel::show_state(ReceiverDisplay::State state) {
    const bool channel = state == ReceiverDisplay::State::Channel;
    set_colour(labels_[int(Field::Frequency)], channel ? kDarkYellow : kYellow);
    set_colour(labels_[int(Field::Channel)], channel ? kYellow : kDarkYellow);
}

void FrontPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::black);
    // The receiver's face and its display window.
    QLinearGradient face(0, 0, 0, height());
    face.setColorAt(0, QColor(0x2a, 0x2d, 0x32));
    face.setColorAt(1, QColor(0x16, 0x18, 0x1b));
    p.setBrush(face);
    p.setPen(QColor(0x3a, 0x3e, 0x44));
    p.drawRoundedRect(QRectF(4, 4, 752, height() - 8), 8, 8);
    p.setBrush(QColor(0x05, 0x07, 0x06));
    p.setPen(QColor(0x44, 0x48, 0x4c));
    p.drawRoundedRect(QRectF(16, 14, 428, 96), 6, 6);
}

void FrontPanel::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit face_double_clicked();
    }
}
