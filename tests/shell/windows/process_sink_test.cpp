// Process windows, plain windows and the message boxes.
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include "shell/windows/message_box_sink.h"
#include "shell/windows/qt_translations.h"
#include "shell/windows/process.h"
#include "shell/windows/window_fixture.h"

namespace tolvera::test {
namespace {

using namespace kit;

class Process : public WindowTest {};

TEST_F(Process, ShowsPercentCompleteAndEndsCompleted) {
    int done = 0;
    Response got = Response::None;
    std::vector<QString> texts;
    ProcessWindow* p = nullptr;
    // The step reports through p, so p is declared before the window is built. It is still null
    // while the constructor runs, so the step may only be called after that.
    p = new ProcessWindow("TestProcess", newThread(), "Štampa", [&] {
        // The 21st call returns false before counting, so done stays at 20 and the window ends as
        // Completed.
        if (done == 20) return false;
        ++done;
        p->setProgress(done * 100 / 20);
        texts.push_back(p->progressText()->text());
        return true;
    });
    EXPECT_EQ(p->progressText()->text(), "0% Complete");
    p->open([&](Response r) { got = r; });
    // The steps run while qWait handles events. The loop ends on the first response, or after 50
    // rounds of 10 ms.
    for (int i = 0; i < 50 && got == Response::None; ++i) QTest::qWait(10);
    EXPECT_EQ(got, Response::Completed);
    EXPECT_EQ(done, 20);
    // texts[8] is written by the ninth step: 9 * 100 / 20 = 45. The size check keeps the index
    // valid.
    ASSERT_GE(texts.size(), 9u);
    EXPECT_EQ(texts[8], "45% Complete");
}

TEST_F(Process, CancelStopsAtTheNextRecord) {
    int done = 0;
    Response got = Response::None;
    auto* p = new ProcessWindow("TestProcess", newThread(), "PDV izvještaj", [&] {
        ++done;
        return true; // never ends by itself
    });
    EXPECT_EQ(p->cancelButton()->text(), "&Izlaz");
    p->open([&](Response r) { got = r; });
    QTest::qWait(30);
    p->cancelButton()->click();
    // Taken straight after the click, so even one further step during the next wait would make the
    // counts differ.
    const int atCancel = done;
    QTest::qWait(50);
    EXPECT_EQ(got, Response::Cancelled);
    EXPECT_EQ(done, atCancel);
    // Without this, a window that never ran a step would pass the comparison above.
    EXPECT_GT(done, 0);
}

TEST(MessageBoxes, ButtonsAndDefaultFollowTheMessage) {
    MessageBoxSink sink;
    Message m;
    m.title = "Save Record";
    m.text = "Do you want to save the changes to this record?";
    m.kind = MessageKind::Question;
    m.buttons = {Button::Yes, Button::No, Button::Cancel};
    m.defaultButton = Button::Cancel;
    QMessageBox::StandardButtons seen;
    QString defaultText, title;
    // show() returns only when the box is answered, so the answer is queued first and fires in the
    // box's own event loop. What the checks need is copied out while the box is still open.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        seen = box->standardButtons();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(sink.show(m), Button::No);
    EXPECT_EQ(title, "Save Record");
    EXPECT_EQ(seen, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // Compared with the text of a fresh Cancel button, so the check doesn't depend on the wording
    // or language Qt uses.
    EXPECT_EQ(defaultText, QMessageBox().addButton(QMessageBox::Cancel)->text());

    // A program's own check: one OK button.
    Message n;
    n.text = "Šifra preduzeća mora biti upisana.";
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen = box->standardButtons();
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(sink.show(n), Button::Ok);
    EXPECT_EQ(seen, QMessageBox::Ok);
}

TEST(MessageBoxes, StandardButtonsSpeakBosnianAndTheEnglishLettersStillAnswer) {
    QTranslator* t = installQtTranslations();
    ASSERT_NE(t, nullptr) << "the program carries Qt's translation";
    MessageBoxSink sink;
    Message m;
    m.text = "Zamijeniti staru prijavu novom?";
    m.kind = MessageKind::Question;
    m.buttons = {Button::Yes, Button::No, Button::Cancel};
    // No is the default here, which is why Return answers No in the last case.
    m.defaultButton = Button::No;
    struct Case {
        Qt::Key key;
        Button answer;
    };
    // Yes answers to D, from "Da", and still to Y. "Odustani" has no C, yet C still cancels.
    for (const Case& c : {Case{Qt::Key_Y, Button::Yes}, Case{Qt::Key_D, Button::Yes}, Case{Qt::Key_N, Button::No},
                          Case{Qt::Key_C, Button::Cancel}, Case{Qt::Key_Return, Button::No}}) {
        QStringList words;
        QTimer::singleShot(50, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                words << QString(box->button(b)->text()).remove('&');
            // The key goes to the widget with the focus, as typing would, or to the box itself if
            // none has it.
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, c.key);
        });
        EXPECT_EQ(sink.show(m), c.answer) << c.key;
        EXPECT_EQ(words, QStringList({"Da", "Ne", "Odustani"}));
    }
    // The translator is installed for the whole application, so it is taken out again before later
    // tests read Qt's texts.
    QCoreApplication::removeTranslator(t);
    delete t;
}

} // namespace
} // namespace tolvera::test
