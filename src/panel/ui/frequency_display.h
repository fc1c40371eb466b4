#pragma once

#include <QLabel>

// A display window of the receiver: its text drawn in fixed cells, right to
// left from the display's right edge, over dim "8"s like a fluorescent
// display. The frequency display's digits sit where a click tunes them.
class SegmentDisplay : public QLabel {
    Q_OBJECT
public:
    SegmentDisplay(const QString& object_name, int cell_width, int cells, int right_edge,
                   QWidget* parent = nullptr);

    void set_colour(const QColor& colour);

    // The unlit "8"s drawn under a text of that many cells: behind each digit,
    // and left of a number in the cells it does not reach; never behind a
    // letter, a sign or the blanks between words.
    static QString unlit_cells(const QString& text, int cells);

signals:
    void mouse_pressed(Qt::MouseButton button, const QPoint& position);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int cell_width_;
    int cells_;
    int right_edge_;
    QColor colour_;
};
