#pragma once

#include <QTimer>
#include <QWidget>

// The S-meter: a segmented bar from 0 to 75, green up to S9 and red above.
class SMeterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximum = 75;

    explicit SMeterBar(QWidget* parent = nullptr);

    int value() const { return value_; }
    void set_value(int value);
    // The value a screen reader was last told: changes reach it at most
    // twice a second, so that a moving meter does not drown its speech.
    int spoken_value() const { return spoken_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void tell();

    int value_ = 0;
    int spoken_ = 0;
    QTimer quiet_;
};
