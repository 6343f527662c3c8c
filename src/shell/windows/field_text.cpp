/*
 * Converts between a record's fields and the text on screen: cellText and entryText turn a field
 * into a list cell or an editable entry, and readEntry parses an edited entry back into the
 * record. The field's kind picks the conversion. Text is held in the record as Windows-1250 and
 * crosses to and from Unicode here, while dates travel as day numbers and decimals as whole cents.
 * No state is kept between calls.
 */
#include "shell/windows/field_text.h"

#include "dictionary/record_access.h"

namespace tolvera::kit {

namespace {
QString fromCp(std::string_view cp1250) {
    std::string u = toUtf8(cp1250);
    return QString::fromUtf8(u.data(), static_cast<qsizetype>(u.size()));
}
// The result points into the caller's string, which must outlive it; blanks alone give an empty
// view.
std::string_view trimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    return s;
}
} // namespace

std::string defaultPicture(const FieldDesc& f) {
    switch (f.kind) {
    case FieldKind::Long: return "n-_11";
    case FieldKind::Byte: return "n_3";
    case FieldKind::Date: return "d6.";
    // The width grows with the capacity, in whole-number division: 7 gives 7 + 2 + 2 = 11, so
    // "n-11.2".
    case FieldKind::Decimal: return "n-" + std::to_string(f.capacity + f.capacity / 3 + 2) + ".2";
    case FieldKind::String:
    case FieldKind::CString: return "s" + std::to_string(f.capacity);
    }
    return "s1";
}

QString cellText(const void* rec, const FieldDesc& f, const Picture& pic) {
    switch (f.kind) {
    case FieldKind::String:
    case FieldKind::CString: {
        std::string_view v = getText(rec, f);
        // The picture works on the Windows-1250 bytes, one per character, so a cut can't split a
        // UTF-8 sequence; simplified() then folds line breaks and runs of blanks into single
        // spaces.
        return fromCp(pic.kind() == Picture::Kind::Text ? std::string_view(pic.formatText(v)) : v).simplified();
    }
    // Numbers and dates are aligned by the list, not by blanks.
    case FieldKind::Date: return QString::fromStdString(pic.format(Date::fromDayNumber(static_cast<std::int32_t>(getInt(rec, f))))).trimmed();
    case FieldKind::Decimal: return QString::fromStdString(pic.format(Decimal::fromCents(getInt(rec, f)))).trimmed();
    default: return QString::fromStdString(pic.format(getInt(rec, f))).trimmed();
    }
}

QString entryText(const void* rec, const FieldDesc& f, const Picture& pic) {
    switch (f.kind) {
    case FieldKind::String:
    case FieldKind::CString: {
        // Unlike a cell, an entry gets the text with its blanks and without the picture applied,
        // because readEntry stores what the entry holds.
        QString t = fromCp(getText(rec, f));
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return t;
    }
    case FieldKind::Date: return QString::fromStdString(pic.format(Date::fromDayNumber(static_cast<std::int32_t>(getInt(rec, f)))));
    case FieldKind::Decimal: {
        std::string s = pic.format(Decimal::fromCents(getInt(rec, f)));
        return QString::fromStdString(std::string(trimLeft(s)));
    }
    default: {
        std::string s = pic.format(getInt(rec, f));
        return QString::fromStdString(std::string(trimLeft(s)));
    }
    }
}

// "&Iznos :" becomes "Iznos"; a lone "&" at the very end stays.
std::string promptName(std::string_view prompt) {
    std::string out;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        if (prompt[i] == '&' && i + 1 < prompt.size()) ++i; // "&&" stands for "&"
        out += prompt[i];
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ':')) out.pop_back();
    while (!out.empty() && out.front() == ' ') out.erase(out.begin());
    return out;
}

std::string fieldMessage(std::string_view prompt, const std::string& text) {
    const std::string name = promptName(prompt);
    return name.empty() ? text : "Polje „" + name + "“: " + text;
}

// Each setter runs only after its conversion has succeeded, so a false return leaves the record as
// it was.
bool readEntry(void* rec, const FieldDesc& f, const Picture& pic, const QString& text, std::string* error) {
    const std::string utf8 = text.trimmed().toStdString();
    switch (f.kind) {
    case FieldKind::String:
    case FieldKind::CString: {
        // A line break of a multi-line box is stored as one character, as
        // the box and its limit count it (a CR LF stored earlier reads as one).
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        std::string bad;
        auto cp = toCp1250(t.toStdString(), &bad);
        if (!cp) {
            if (error) *error = "Znak \"" + bad + "\" se ne može upisati (nije u kodnoj stranici Windows-1250).";
            return false;
        }
        setText(rec, f, *cp);
        return true;
    }
    case FieldKind::Date: {
        auto d = pic.parseDate(utf8, error);
        if (!d) return false;
        setInt(rec, f, d->dayNumber());
        return true;
    }
    case FieldKind::Decimal: {
        auto d = pic.parseDecimal(utf8, f.capacity, error);
        if (!d) return false;
        setInt(rec, f, d->cents());
        return true;
    }
    case FieldKind::Byte: {
        // The bounds are those of one byte: 255 is stored, 256 is refused.
        auto v = pic.parseInteger(utf8, error, 0, 255);
        if (!v) return false;
        setInt(rec, f, *v);
        return true;
    }
    case FieldKind::Long: {
        auto v = pic.parseInteger(utf8, error);
        if (!v) return false;
        setInt(rec, f, *v);
        return true;
    }
    }
    return false;
}

} // namespace tolvera::kit
