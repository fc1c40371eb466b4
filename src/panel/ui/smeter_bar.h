#pragma once

#include <QWidget>

// The S-meter: a segmented bar from 0 to 75, green up to S9 and red above.
class SMeterBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int maximum = 75;

    explicit SMeterBar(QWidget* parent = nullptr);

    int value() const { return value_; }
    void set_value(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int value_ = 0;
};
