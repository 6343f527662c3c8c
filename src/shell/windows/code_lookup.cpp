#include "shell/windows/code_lookup.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "dictionary/record_access.h"
#include "shell/windows/browse.h"
#include "shell/windows/entry_limits.h"
#include "shell/windows/field_text.h"

namespace tolvera::kit {

CodeLookup::CodeLookup(KitWindow* owner, QLineEdit* entry, QPushButton* dots, QLabel* name, const std::string& picture,
                       CodeLookupDecl decl)
    : QObject(owner), owner_(owner), entry_(entry), name_(name), picture_(Picture::parse(picture)), decl_(std::move(decl)) {
    limitEntry(entry_, picture_, picture_.width());
    onAcceptedOrHeld(entry_, [this] { return accepted(); });
    entry_->installEventFilter(this);
    if (dots) connect(dots, &QPushButton::clicked, this, [this] { openList(); });
}

bool CodeLookup::eventFilter(QObject* o, QEvent* e) {
    // F4 or Alt+Down in the code opens the list, as in the forms.
    if (o == entry_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
            openList();
            return true;
        }
    }
    return QObject::eventFilter(o, e);
}

std::int64_t CodeLookup::code() const {
    const auto v = picture_.parseInteger(entry_->text().trimmed().toStdString());
    return v ? *v : 0;
}

void CodeLookup::setCode(std::int64_t code) {
    entry_->setText(QString::number(code));
    entry_->setModified(false);
}

const FieldDesc* CodeLookup::codeField(FileInstance& t) const {
    const int key = t.layout().keyIndex(decl_.key);
    return &t.layout().fields[static_cast<std::size_t>(t.layout().keys[static_cast<std::size_t>(key)].components[0])];
}

bool CodeLookup::find() {
    FileInstance* t = owner_->station().find(decl_.file);
    if (!t) return false;
    t->clear();
    setInt(t->buffer(), *codeField(*t), code());
    if (!t->fetch(t->layout().keyIndex(decl_.key))) {
        if (name_) name_->clear();
        return false;
    }
    if (name_ && !decl_.nameField.empty()) {
        const FieldDesc& nf = t->layout().fields[static_cast<std::size_t>(t->layout().fieldIndex(decl_.nameField))];
        name_->setText(cellText(t->buffer(), nf, Picture::parse(decl_.namePicture.empty() ? defaultPicture(nf) : decl_.namePicture)));
    }
    return true;
}

bool CodeLookup::accepted() {
    if (owner_->isFinished()) return true;
    if (code() == 0 && !decl_.required) {
        if (name_) name_->clear();
        return true;
    }
    if (find()) {
        if (found) found(code());
        return true;
    }
    // A code no record has: the cursor stays here until the list returns
    // (the next field's rule would run on the code not yet known), and the
    // list opens once the key that accepted it is done, so that the key
    // does not land in the list.
    QMetaObject::invokeMethod(this, [this] {
        if (!owner_->isFinished()) openList();
    }, Qt::QueuedConnection);
    return false;
}

void CodeLookup::openList() {
    FileInstance* t = owner_->station().find(decl_.file);
    if (!t || owner_->activeChild()) return;
    WindowFactory make = windowNamed(decl_.list);
    if (!make) return;
    const FieldDesc* cf = codeField(*t);
    t->clear();
    setInt(t->buffer(), *cf, code());
    KitWindow* w = make(owner_->thread());
    if (!w) return;
    if (auto* br = dynamic_cast<BrowseWindow*>(w)) br->startAtBuffer();
    owner_->call(w, Request::Select, [this, t, cf](Response r) {
        if (owner_->isFinished()) return;
        if (r == Response::Completed) {
            setCode(getInt(t->buffer(), *cf));
            find();
            if (found) found(code());
            if (picked) picked(code());
        }
        // Back in its entry with the code selected, so that typing replaces it.
        entry_->setFocus();
        entry_->selectAll();
    });
}

QPushButton* lookupButton(QWidget* parent) {
    QPushButton* b = makeButton("...", parent);
    // Tab reaches it; Enter and the arrows go on to the next field, as in the forms.
    b->setProperty("navigatorSkips", true);
    b->setToolTip(QStringLiteral("F4"));
    b->setFixedWidth(b->fontMetrics().horizontalAdvance("...") + 16);
    return b;
}

QLabel* displayBox(QWidget* parent, int chars) {
    auto* d = new QLabel(parent);
    d->setMinimumWidth(d->fontMetrics().averageCharWidth() * chars);
    d->setFrameShape(QFrame::StyledPanel);
    return d;
}

} // namespace tolvera::kit
