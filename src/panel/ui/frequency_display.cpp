#include "panel/ui/frequency_display.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>

SegmentDisplay::SegmentDisplay(const QString& object_name, int cell_width, int cells,
                               int right_edge, QWidget* parent)
    : QLabel(parent), cell_width_(cell_width), cells_(cells), right_edge_(right_edge),
      colour_(Qt::white) {
    setObjectName(object_name);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(int(cell_width * 1.55));
    f.setBold(true);
    setFont(f);
}

void SegmentDisplay::set_colour(const QColor& colour) {
    colour_ = colour;
    update();
}

void SegmentDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    const QString t = text();
    // Unlit segments behind the digit cells, as a real display shows them.
    p.setPen(QColor(colour_.red() / 6, colour_.green() / 6, colour_.blue() / 6).darker(160));
    for (int i = 0; i < cells_; ++i) {
        const qsizetype at = t.size() - 1 - i;
        if (at >= 0 && !t[at].isDigit() && !t[at].isSpace()) {
            continue;
        }
        const QRect cell(right_edge_ - (i + 1) * cell_width_, 0, cell_width_, height());
        p.drawText(cell, Qt::AlignCenter, QStringLiteral("8"));
    }
    p.setPen(colour_);
    for (int i = 0; i < t.size(); ++i) {
        const int from_right = int(t.size()) - 1 - i;
        const QRect cell(right_edge_ - (from_right + 1) * cell_width_, 0, cell_width_, height());
        p.drawText(cell, Qt::AlignCenter, t.mid(i, 1));
    }
}

void SegmentDisplay::mousePressEvent(QMouseEvent* event) {
    emit mouse_pressed(event->button(), event->position().toPoint());
}
