#pragma once
#include <QWidget>

class QLabel;
class QToolButton;

namespace odrik::gui {

// The window's own title line, for a window without a system frame: the title text and the
// minimize, maximize/restore and close buttons. Presses on its background reach the window, which
// moves itself.
class TitleBar final : public QWidget {
    Q_OBJECT
public:
    explicit TitleBar(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    QString title() const;
    // The maximize button turns into a restore button while the window is maximized.
    void SetMaximized(bool maximized);

    QToolButton* minimizeButton() const { return minimize_; }
    QToolButton* maximizeButton() const { return maximize_; }
    QToolButton* closeButton() const { return close_; }

signals:
    void minimizeClicked();
    void maximizeClicked();
    void closeClicked();

private:
    QToolButton* AddButton(const QString& name, const QString& toolTip);

    QLabel* title_;
    QToolButton* minimize_;
    QToolButton* maximize_;
    QToolButton* close_;
};

}  // namespace odrik::gui
