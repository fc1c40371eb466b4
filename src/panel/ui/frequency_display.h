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
