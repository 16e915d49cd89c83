#pragma once
#include <QColor>
#include <QWidget>

namespace odrik::gui {

// The memory chart: a flat disc seen at an angle, with a side wall, the used share in its colour.
// Nothing is drawn while the value lies outside minimum..maximum.
class CPieProgress final : public QWidget {
    Q_OBJECT
public:
    explicit CPieProgress(QWidget* parent = nullptr);

    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    void SetColors(const QColor& freeColor, const QColor& usedColor);
    int value() const { return value_; }

    QSize sizeHint() const override { return {220, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
    QColor free_ = QColor(0, 0, 255);
    QColor used_ = QColor(255, 0, 255);
};

}  // namespace odrik::gui
