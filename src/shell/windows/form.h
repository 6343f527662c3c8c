#pragma once
// Window declarations name only what they set; the rest keeps its default.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
// The standard form: one record of one file to add, change, view or delete,
// declared as tabs of prompts and controls bound to fields, with the save
// and cancel questions, the field history and lookups.
#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "base/pictures.h"
#include "shell/windows/browse.h"
#include "shell/windows/kit.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace tolvera::kit {

enum class CancelSetting { Ask, SaveAndAsk };
enum class ControlKind { Entry, Text, Check, Option, Spin, Display };

struct FormControl {
    std::string prompt;  // "&Naziv države:"
    std::string field;   // "DA_NAD"
    std::string picture; // empty: the field's default
    std::string tip;
    ControlKind kind = ControlKind::Entry;
    int chars = 0;            // entry width and input limit; 0: the picture's
    bool beside = false;      // on the row of the control before
    std::vector<std::string> options; // Option: the radio captions, stored as 1, 2, ...
    int lo = 0, hi = 0;       // Spin: the range
    int lines = 0;            // Text: lines in sight; 0: three
    std::string box;          // a frame with this title around this and the next controls naming it
                              // (the first of them `beside`: the frame sits beside the frame before)
};

struct FormTab {
    std::string caption;
    std::vector<FormControl> controls;
};

// The texts a form chooses by its request.
struct ActionTexts {
    std::string view = "View Record";
    std::string insert = "Record will be Added";
    std::string change = "Record will be Changed";
    bool asTitle = false;
};

// A code looked up in another file when its entry is accepted.
struct Lookup {
    std::string field;     // the entry holding the code
    std::string file;      // the file looked up (label)
    std::string key;       // its key on the code
    std::string nameField; // shown beside the entry; empty for none
    bool required = false; // a code of 0 is looked up too
    bool button = true;    // a "..." button opens the list directly
    WindowFactory list;    // the selection list (a browse of `file`)
    std::string namePicture; // of the name beside the entry; empty: the field's own
};

struct FormDecl {
    std::string procedure;
    std::string title;
    std::string file; // label
    ActionTexts actions;
    CancelSetting cancel = CancelSetting::SaveAndAsk;
    std::vector<FormTab> tabs;
    std::string ok = "&Upis";
    std::string cancelCaption = "&Izlaz";
    // Fields the history key restores; empty: every field on the form.
    std::vector<std::string> history;
    std::vector<Lookup> lookups;
};

class FormWindow : public KitWindow {
    Q_OBJECT
public:
    FormWindow(ThreadPtr thread, FormDecl decl);

    const FormDecl& decl() const { return decl_; }
    FileInstance& file() const { return *file_; }
    // The control bound to a field ("DA_NAD"); nullptr when there is none.
    QWidget* control(const std::string& field) const;
    QLabel* lookupDisplay(const std::string& field) const;
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    QTabWidget* tabs() const { return tabs_; }
    // The text chosen by the request (the title, where the form says so).
    std::string actionText() const;

    // Whether a control differs from the record as primed.
    bool changed() const;
    // The OK and cancel buttons.
    void ok();
    void cancel();
    // The history key in the control of `field`.
    void recall(const std::string& field);
    // Whether a key press is this form's history key.
    bool isHistoryKey(const QKeyEvent* e) const;

    // Puts a field's value from the buffer into its control.
    void showField(const std::string& field);

protected:
    // The form's own checks after the controls' values are in the record;
    // false keeps the form open (after a Bosnian message).
    virtual bool check() { return true; }
    // After priming, when the controls show the record.
    virtual void primed() {}

    std::vector<FileInstance*> windowFiles() override;
    bool prime() override;
    void afterOpen() override;
    // Escape is the cancel button, with its questions.
    void keyPressEvent(QKeyEvent* e) override;
    std::optional<Response> closeRequested() override;
    bool keepsMaximized() const override { return false; }
    Response abandon() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Past the last field of a tab the cursor goes on to the next tab's
    // first field (and back the same way), so Enter walks the whole form.
    bool focusNextPrevChild(bool next) override;

private:
    struct Bound {
        const FieldDesc* field;
        std::string name;
        Picture picture;
        ControlKind kind;
        QWidget* widget;
        int chars;
        std::string prompt; // names the field in messages
    };
    void build();
    QWidget* makeControl(const FormControl& c, Bound& b, QWidget* page);
    void showAll();
    void show(const Bound& b, const void* rec);
    QString valueText(const Bound& b) const;
    // Takes every control into the record; false with a message and the
    // cursor in the control that is wrong.
    bool takeAll();
    // Takes, checks and saves; false keeps the form open.
    bool save();
    void releaseIfInsert();
    void lookup(const Lookup& l, bool always);
    void openList(const Lookup& l);
    // Fetches the record of `code` in the lookup's file; when found, the
    // name beside the entry shows it.
    bool find(const Lookup& l, std::int64_t code);
    void showName(const Lookup& l, FileInstance& t);
    // A code typed and not yet looked up (OK pressed by its shortcut):
    // false, with the list open, when its file has no such record.
    bool lookupsHold();
    const Bound* bound(const std::string& field) const;

    FormDecl decl_;
    FileInstance* file_;
    std::vector<Bound> bound_;
    std::map<std::string, QLabel*> displays_;
    QStringList primedValues_;
    std::vector<char> primedRecord_; // the record as the controls first showed it
    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace tolvera::kit
