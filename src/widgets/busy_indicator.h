#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace veltrion {

// A small spinning arc that stands in for a label or an icon while work
// runs. It animates only while shown, so a hidden one costs nothing.
class BusyIndicator final : public QWidget {
    Q_OBJECT

public:
    explicit BusyIndicator(int diameter, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int diameter_;
    QColor color_;
    int angle_ = 0;
    QTimer* timer_;
};

}  // namespace veltrion
