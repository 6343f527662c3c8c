#pragma once
// What the two rapid-entry windows share: a window of entries bound to the
// window values (a record of the book, not the file's buffer), laid out row
// by row and reached in a tab order of their own; the company's list of
// sequence numbers beside them; lookups with the names beside the codes;
// and a rule run each time the cursor enters a field (by Tab, Enter, the
// arrows or the mouse), whose outcome the window carries out.
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "books/entry_outcome.h"
#include "shell/windows/browse.h"
#include "shell/windows/code_lookup.h"
#include "shell/windows/process.h"

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace tolvera::books {

struct EntryItem {
    enum class Kind { Entry, Option, Check, Save };
    Kind kind = Kind::Entry;
    std::string prompt;  // Entry: its prompt; Option: the group's title; Check: its caption
    std::string field;   // the value's field in the record ("KU_DAO"); Save: kSaveEntry
    std::string picture;
    std::string tip;
    bool beside = false; // on the row of the item before
    std::string box;     // a frame with this title around this and the next items naming it
    std::vector<std::string> options; // Option: the radio captions, values 1, 2, ...
    int pane = 0; // 0 the fields at the top left, 1 the choices beside them, 2 the amounts below
};

// A code among the window values, looked up as the kit's plain windows do:
// the name beside it, its "..." and the list when no record has it.
struct EntryLookup {
    std::string field; // the value holding the code ("KU_DOB")
    kit::CodeLookupDecl decl;
};
// The company, the business unit and the partner, their names shown in `namePicture`.
EntryLookup companyCode(std::string field, std::string namePicture);
EntryLookup unitCode(std::string field, std::string namePicture);
EntryLookup partnerCode(std::string field, std::string namePicture);

struct RapidEntryDecl {
    std::string procedure;
    std::string title;
    std::string book;              // "KUFPED", "KIFPED": the list's file
    std::vector<std::string> files; // every file the window opens
    void* values = nullptr;        // the window values: a record of the book
    std::vector<EntryItem> items;  // in the order of the layout
    std::vector<EntryLookup> lookups; // codes looked up, each with its "..." and the name beside it
    std::string listHeading;       // over the company's list
    std::vector<kit::BrowseColumn> listColumns;
    std::string companyField;      // the value the list is limited to ("KU_PRE")
    // The tab order by control name: a field, kSaveEntry, "<field>_list"
    // for a lookup's "...", "list" for the company's list.
    std::vector<std::string> tabOrder;
    // Fields whose typing is no invoice yet (the company and its unit).
    std::vector<std::string> notInvoice;
    // The rule of the field the cursor enters.
    std::function<Outcome(std::string_view field, bool backward)> enter;
};

class RapidEntryWindow : public kit::PlainWindow {
    Q_OBJECT
public:
    RapidEntryWindow(kit::ThreadPtr thread, RapidEntryDecl decl);

    // The control of a field, a "<field>_list" button, "list"; nullptr for none.
    QWidget* control(const std::string& name) const;
    QLineEdit* entry(const std::string& field) const;
    QLabel* nameDisplay(const std::string& field) const;
    kit::BrowseList* list() const { return list_; }
    kit::PagedModel* listModel() const { return model_; }
    // Whether an invoice was typed since the last one was booked.
    bool typedSinceSave() const { return typed_; }

    // Shows the window values in the controls again.
    void redraw();
    // The cursor enters a field as a move of the user's would put it there.
    void enterField(const std::string& field, bool backward = false);

protected:
    std::vector<FileInstance*> windowFiles() override;
    void afterOpen() override;
    std::optional<Response> closeRequested() override;
    Response abandon() override { return Response::Cancelled; }
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Bound {
        const FieldDesc* field;
        EntryItem item;
        Picture picture;
        QWidget* widget;
    };
    void build();
    QWidget* makeItem(const EntryItem& it, Bound& b, QWidget* parent);
    void addLookupParts(const EntryLookup& l, QGridLayout* grid, int row, int col, QWidget* parent);
    void setTabOrder();
    void show(const Bound& b);
    // Takes every control into the values; false, after its message and
    // with the cursor back in the entry, when one can't be read.
    bool takeAll();
    void apply(const Outcome& o);
    void focusQuietly(const std::string& name);
    void showNames();
    void listToEnd();
    const Bound* bound(const std::string& field) const;
    const EntryLookup* lookupOf(const std::string& field) const;
    std::string nameOf(QObject* o) const;

    RapidEntryDecl decl_;
    const Layout* layout_;
    FileInstance* book_;
    std::vector<Bound> bound_;
    std::map<std::string, QWidget*> named_; // every control by its name
    std::map<std::string, QLabel*> names_;  // the names beside the codes
    std::map<std::string, kit::CodeLookup*> lookups_; // by the code's field
    kit::BrowseList* list_ = nullptr;
    kit::PagedModel* model_ = nullptr;
    bool busy_ = false;    // carrying out an outcome: focus moves run no rule
    bool showing_ = false; // values going into the controls: no typing
    bool typed_ = false;
};

} // namespace tolvera::books
