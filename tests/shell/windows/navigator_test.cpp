/*
 * Sends real key events to a window with one control of each kind and checks where the focus
 * lands. The navigator acts only after setKeys has been given the window, so the tests call that
 * first, focus a control, press keys and compare the focused widget with its neighbour. Which keys
 * move on and which stay with the control depends on its kind.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "shell/windows/kit.h"
#include "shell/windows/navigator.h"

namespace tolvera::kit {
namespace {

// A window with one control of each kind, in this tab order.
class NavigatorTest : public ::testing::Test {
protected:
    // Qt's tab order follows the order in which the controls are created, so moving a line here
    // changes the neighbours that the tests expect.
    void SetUp() override {
        auto* lay = new QVBoxLayout(&window);
        first = new QLineEdit("abc", &window);
        second = new QLineEdit("def", &window);
        button = makeButton("Upis", &window);
        list = new QListWidget(&window);
        list->addItems({"a", "b", "c"});
        list->setCurrentRow(0);
        text = new QPlainTextEdit(&window);
        check = new QCheckBox("x", &window);
        last = new QLineEdit(&window);
        for (QWidget* w : std::initializer_list<QWidget*>{first, second, button, list, text, check, last}) lay->addWidget(w);
        QObject::connect(button, &QPushButton::clicked, [this] { ++pressed; });
        window.show();
        QApplication::setActiveWindow(&window);
        first->setFocus();
        QApplication::processEvents();
    }
    // The key goes to the control that has the focus now, not to the window. Running the events
    // afterwards lets a focus change finish before the test looks.
    void press(int key, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(window.focusWidget(), static_cast<Qt::Key>(key), m);
        QApplication::processEvents();
    }
    QWidget* at() const { return window.focusWidget(); }

    // The window owns its controls and deletes them, so the plain pointers below need no clean-up.
    QWidget window;
    KeyboardNavigator nav;
    QLineEdit *first, *second, *last;
    QPushButton* button;
    QListWidget* list;
    QPlainTextEdit* text;
    QCheckBox* check;
    int pressed = 0;
};

TEST_F(NavigatorTest, HandlesNoKeyBeforeTheWindowHasOpened) {
    EXPECT_FALSE(nav.ready());
    // The same key is pressed before and after setKeys, so the only difference between staying and
    // moving is that call.
    press(Qt::Key_Return);
    EXPECT_EQ(at(), first);
    nav.setKeys(&window);
    EXPECT_TRUE(nav.ready());
    press(Qt::Key_Return);
    EXPECT_EQ(at(), second);
}

TEST_F(NavigatorTest, EntryMovesOnWithEnterAndDownBackWithUpAndKeepsLeftRight) {
    nav.setKeys(&window);
    press(Qt::Key_Down);
    EXPECT_EQ(at(), second);
    press(Qt::Key_Up);
    EXPECT_EQ(at(), first);
    // Position 1 of 3 leaves room on both sides, so that Right and Left can each show a cursor
    // step without leaving the field.
    first->setCursorPosition(1);
    press(Qt::Key_Right);
    EXPECT_EQ(at(), first);
    EXPECT_EQ(first->cursorPosition(), 2);
    press(Qt::Key_Left);
    EXPECT_EQ(at(), first);
    EXPECT_EQ(first->cursorPosition(), 1);
    press(Qt::Key_Enter); // the keypad's Enter too
    EXPECT_EQ(at(), second);
}

TEST_F(NavigatorTest, EnterPressesAButtonAndTheArrowsMoveOn) {
    nav.setKeys(&window);
    button->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    // Enter clicks the button once and the focus stays; only the arrows leave it, Left and Up
    // backwards, Right and Down forwards.
    EXPECT_EQ(at(), button);
    press(Qt::Key_Down);
    EXPECT_EQ(at(), list);
    button->setFocus();
    press(Qt::Key_Left);
    EXPECT_EQ(at(), second);
    button->setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(at(), list);
    button->setFocus();
    press(Qt::Key_Up);
    EXPECT_EQ(at(), second);
}

TEST_F(NavigatorTest, ListKeepsUpDownForItsRowsAndEnterMovesOn) {
    nav.setKeys(&window);
    list->setFocus();
    press(Qt::Key_Down);
    EXPECT_EQ(at(), list);
    // Row 0 was made current in SetUp, so one Down gives row 1.
    EXPECT_EQ(list->currentRow(), 1);
    press(Qt::Key_Up);
    EXPECT_EQ(list->currentRow(), 0);
    press(Qt::Key_Return);
    EXPECT_EQ(at(), text);
    list->setFocus();
    press(Qt::Key_Left);
    EXPECT_EQ(at(), button);
    list->setFocus();
    press(Qt::Key_Right);
    EXPECT_EQ(at(), text);
}

TEST_F(NavigatorTest, MultiLineBoxStartsANewLineAndKeepsItsArrows) {
    nav.setKeys(&window);
    text->setFocus();
    QTest::keyClicks(text, "ab");
    // The press must reach the box as text: a navigator that took it would move to the check box,
    // and the text would stay on one line.
    press(Qt::Key_Return);
    QTest::keyClicks(text, "cd");
    EXPECT_EQ(at(), text);
    EXPECT_EQ(text->toPlainText(), "ab\ncd");
    press(Qt::Key_Up);
    EXPECT_EQ(at(), text);
    press(Qt::Key_Down);
    EXPECT_EQ(at(), text);
}

TEST_F(NavigatorTest, CheckBoxMovesWithEnterAndEveryArrow) {
    nav.setKeys(&window);
    check->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(at(), last);
    // Enter passes the box without ticking it.
    EXPECT_FALSE(check->isChecked());
    check->setFocus();
    press(Qt::Key_Left);
    EXPECT_EQ(at(), text);
}

TEST_F(NavigatorTest, LastFieldWrapsToTheFirstAndTheFirstBackToTheLast) {
    nav.setKeys(&window);
    last->setFocus();
    press(Qt::Key_Return);
    EXPECT_EQ(at(), first);
    // The focus is on the first field after the wrap, so one Up has to go round the other way.
    press(Qt::Key_Up);
    EXPECT_EQ(at(), last);
}

TEST_F(NavigatorTest, ControlKeysAreNotCaptured) {
    nav.setKeys(&window);
    // Ctrl+Enter is another key: the entry keeps the focus.
    press(Qt::Key_Return, Qt::ControlModifier);
    // A navigator that ignored the modifier would have moved to the second field.
    EXPECT_EQ(at(), first);
}

} // namespace
} // namespace tolvera::kit
