#include "panel/ui/frequency_display.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

SegmentDisplay::SegmentDisplay(const QString& object_name, int cell_width, int cells,
                               int right_edge, QWidget* parent)
    : QLabel(parent), cell_width_(cell_width), cells_(cells), right_edge_(right_edge),
      colour_(Qt::white) {
    setObjectName(object_name);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(36); // one size for both displays: one font to load
    f.setBold(true);
    setFont(f);
}

void SegmentDisplay::set_colour(const QColor& colour) {
    colour_ = colour;
    update();
}

QString SegmentDisplay::unlit_cells(const QString& text, int cells) {
    const bool number = std::all_of(text.begin(), text.end(),
                                    [](QChar c) { return c.isDigit() || c == u'.' || c == u' '; });
    QString ghosts(cells, u' ');
    for (int i = 0; i < cells; ++i) {
        const qsizetype at = text.size() - 1 - i;
        if (at >= 0 ? text[at].isDigit() : number) {
            ghosts[cells - 1 - i] = u'8';
        }
    }
    return ghosts;
}

void SegmentDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Every glyph of the fixed-pitch face is spaced out to exactly one cell,
    // so a whole line is one text run, right-aligned on the display's edge.
    QFont f = font();
    const qreal spacing = cell_width_ - QFontMetricsF(f).horizontalAdvance(u'8');
    f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    p.setFont(f);
    const QRectF line(0, 0, right_edge_ + spacing / 2, height());

    // Unlit segments behind the digit cells, as a real display shows them.
    const QString t = text();
    p.setPen(QColor(colour_.red() / 6, colour_.green() / 6, colour_.blue() / 6).darker(160));
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, unlit_cells(t, cells_));
    p.setPen(colour_);
    p.drawText(line, Qt::AlignRight | Qt::AlignVCenter, t);
}

void SegmentDisplay::mousePressEvent(QMouseEvent* event) {
    emit mouse_pressed(event->button(), event->position().toPoint());
}
