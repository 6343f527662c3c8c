#pragma once
// The keyboard navigator: Enter and the arrow keys move between the fields of
// a window as on a data-entry terminal. It moves no focus itself; it turns the
// key into Tab or Shift+Tab and lets the window's tab order do the move.
// Controls with the property "navigatorSkips" are passed over by its keys.
#include <QObject>
#include <QPointer>
#include <QSet>

class QWidget;

namespace tolvera::kit {

class KeyboardNavigator : public QObject {
    Q_OBJECT
public:
    enum class Kind { Other, Entry, Spin, Button, Check, Radio, List, Combo, MultiLine, RichText };

    explicit KeyboardNavigator(QObject* parent = nullptr);

    // Captures the keys of every control of `window` by its kind, then marks
    // the navigator ready. Controls made later keep their normal keys.
    void setKeys(QWidget* window);
    bool ready() const { return ready_; }

    // The kind of control that receives the keys typed into `w` (the line
    // edit inside a spin box counts as the spin box).
    static Kind kindOf(const QWidget* w);
    // The text-box flag: a read-only multi-line box passes Up and Down on
    // and Enter moves on; an editable one keeps them for its text.
    static bool navigates(const QWidget* textBox);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool captured(Kind kind, const QWidget* w, int key) const;
    void sendTab(QWidget* w, bool forward);
    void passOver(QWidget* from, bool forward);
    void sendLineBreak(QWidget* w);

    bool ready_ = false;
    bool sending_ = false;
    QSet<QObject*> watched_;
};

} // namespace tolvera::kit
