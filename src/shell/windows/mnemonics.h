#pragma once
// A window's own Alt+letter keys (the underlined letters of its prompts,
// buttons, groups and tabs) win over the frame's menu while the window has
// the keyboard: in a form with "&Sjedište:", Alt+S goes to that field and
// not to the menu "&Setovanje". Letters the window doesn't use still reach
// the menu.
#include <QKeySequence>

class QAbstractButton;
class QString;
class QWidget;

namespace tolvera::kit {

// Watches every window of the application; installed once by the kit.
void installWindowMnemonics();

// Carries out Alt+letter `key` in `window` as its underlined letter says:
// a prompt puts the cursor into its field, a button is pressed (only
// focused when the letter is on several), a group gets the cursor, a tab
// is chosen. False when no visible control of the window has the letter.
bool runMnemonic(QWidget* window, const QKeySequence& key);
// Gives each push button of `window` that has no underlined letter the
// first letter of its caption that no control of the window uses (a
// word's first letter before the others; one the frame's menu bar uses
// only when nothing else is free), so every button has its Alt key.
void giveButtonsLetters(QWidget* window);
// A button's caption as its window declared it, before it was given a letter.
QString declaredCaption(const QAbstractButton* button);
// Whether a visible control of `window` has the letter.
bool hasMnemonic(QWidget* window, const QKeySequence& key);

} // namespace tolvera::kit
