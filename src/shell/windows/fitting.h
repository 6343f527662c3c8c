#pragma once
// Windows that fit the frame: a window opens at the size it asks for when
// the frame has room for it, and smaller when not; then the names beside
// codes wrap and the rest of a form scrolls, so every control stays within
// reach on a small screen.
#include <QLabel>
#include <QScrollArea>

namespace tolvera::kit {

// A form page that scrolls when the window is smaller than the page; the
// control that gets the cursor comes into sight.
class FittingPage : public QScrollArea {
    Q_OBJECT
public:
    explicit FittingPage(QWidget* page, QWidget* parent = nullptr);
    // The whole page: the size the window asks for.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Scrolls so that the whole control is in sight.
    void bringIntoSight(QWidget* control);
};

// The name shown beside a code: room for `chars` characters when the
// window has it; in a narrower window it wraps onto more lines.
class NameDisplay : public QLabel {
    Q_OBJECT
public:
    NameDisplay(QWidget* parent, int chars);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int preferred_;
};

// A field's prompt: on one line when the window has room for it, wrapped
// at its spaces in a narrower one.
class Prompt : public QLabel {
    Q_OBJECT
public:
    Prompt(const QString& text, QWidget* parent);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

// The size a window asks for, within `room` (empty: no bound).
QSize fitInto(QSize want, QSize room);

} // namespace tolvera::kit
