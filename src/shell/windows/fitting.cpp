#include "shell/windows/fitting.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>

#include <algorithm>

namespace tolvera::kit {

namespace {
// A name narrower than this wraps at every word; it keeps a few.
constexpr int kLeastNameChars = 12;
} // namespace

FittingPage::FittingPage(QWidget* page, QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // Tab walks the page's controls, never the area around them.
    setFocusPolicy(Qt::NoFocus);
    setWidget(page);
    page->setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && widget() && widget()->isAncestorOf(now)) bringIntoSight(now);
    });
}

void FittingPage::bringIntoSight(QWidget* control) {
    // The whole control, not only its text cursor as ensureWidgetVisible
    // would; a radio button with its group's frame.
    QWidget* shown = control;
    if (auto* box = qobject_cast<QGroupBox*>(control->parentWidget());
        box && qobject_cast<QRadioButton*>(control) && box->height() < viewport()->height() && box->width() < viewport()->width())
        shown = box;
    const QRect r(shown->mapTo(widget(), QPoint(0, 0)), shown->size());
    constexpr int margin = 6;
    ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + margin, r.height() / 2 + margin);
}

QSize FittingPage::sizeHint() const {
    // QScrollArea would cap its wish at a few dozen lines.
    const int f = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
}

QSize FittingPage::minimumSizeHint() const {
    // Room for a line of controls and the scroll bars.
    const int bars = verticalScrollBar()->sizeHint().width();
    const int line = fontMetrics().height() * 3;
    return {std::min(sizeHint().width(), line * 4 + bars), std::min(sizeHint().height(), line + bars)};
}

NameDisplay::NameDisplay(QWidget* parent, int chars) : QLabel(parent) {
    // Letters of names are wider than the font's average character.
    const int perChar = std::max(fontMetrics().averageCharWidth(), fontMetrics().horizontalAdvance(QLatin1Char('n')));
    preferred_ = perChar * chars;
    setWordWrap(true);
    setMinimumWidth(perChar * std::min(chars, kLeastNameChars));
}

QSize NameDisplay::sizeHint() const {
    QSize s = QLabel::sizeHint();
    s.setWidth(std::max(s.width(), preferred_));
    // One line of a name: the height it has at its preferred width.
    s.setHeight(std::max(heightForWidth(preferred_), fontMetrics().height()));
    return s;
}

QSize NameDisplay::minimumSizeHint() const {
    QSize s = QLabel::minimumSizeHint();
    s.setWidth(minimumWidth());
    s.setHeight(std::max(s.height(), fontMetrics().height()));
    return s;
}

Prompt::Prompt(const QString& text, QWidget* parent) : QLabel(text, parent) { setWordWrap(true); }

QSize Prompt::sizeHint() const {
    // QLabel would wrap a long prompt even where there is room for it.
    const QString shown = QString(text()).remove(QLatin1Char('&'));
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(shown) + m.left() + m.right() + 2 * margin() + 2,
            fontMetrics().height() + m.top() + m.bottom() + 2 * margin()};
}

QSize Prompt::minimumSizeHint() const {
    // Its longest word.
    int widest = 0;
    for (const QString& w : QString(text()).remove(QLatin1Char('&')).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(w));
    const QMargins m = contentsMargins();
    return {widest + m.left() + m.right() + 2 * margin() + 2, fontMetrics().height() + m.top() + m.bottom() + 2 * margin()};
}

QSize fitInto(QSize want, QSize room) { return room.isEmpty() ? want : want.boundedTo(room); }

} // namespace tolvera::kit
