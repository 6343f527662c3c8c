/*
 * Reads back each submission file of a finished run and sets its findings against the warnings
 * noted while it was written. checkWrittenEbook goes through the files in order, and checkOne adds
 * each one's report and messages to the shared WrittenCheck. An error whose field was warned about
 * counts against the books, any other against the program. The closing advice comes once, after
 * the last file.
 */
#include "ebooks/ebook_written_check.h"

#include "ebooks/ebook_output.h"

namespace tolvera::ebooks {

namespace {

// One file of the run; `before` invoice lines of the run are in the files before it.
// `found` and `unwarned` tell whether the file holds an error, and one the writer did not warn about.
void checkOne(const EbookResult& result, const std::filesystem::path& file, std::size_t before, WrittenCheck& w,
              bool& found, bool& unwarned) {
    CheckReport r = checkEbook(file, result.encoding);
    const std::string name = pathText(file.filename());
    // An unreadable file leaves `found` and `unwarned` alone, so it brings no closing advice.
    if (!r.read) {
        w.errors = w.programFault = true;
        w.messages.push_back("Provjera file-a " + name + " nije moguća: " + r.readError);
        w.reports.push_back(std::move(r));
        return;
    }
    w.messages.push_back("Provjera file-a " + name + ": " +
                         (r.errors + r.warnings == 0 ? std::string("bez grešaka i upozorenja.")
                                                     : errorCount(r.errors) + ", " + warningCount(r.warnings) + "."));
    const std::string book = r.book && r.book->kind == '1' ? "KUF-a" : "KIF-a";
    for (const Finding& f : r.findings) {
        std::uint32_t warned = 0;
        std::string record;
        const std::size_t at = before + static_cast<std::size_t>(f.line - 2);
        if (f.line == 1) {
            warned = result.headerWarned;
        } else if (f.line >= 2 && at < result.lines.size() && f.line - 1 <= r.invoiceLines) {
            const EbookLineOrigin& o = result.lines[at];
            warned = o.warned;
            record = "Redni broj " + book + " " + std::to_string(o.record);
        }
        // A warned value of 8 explains field 3 alone. The bound comes first because shifting 32
        // bits by 32 or more is undefined.
        const bool explained = f.field < 32 && ((warned >> f.field) & 1u);
        std::string text = describe(f, record);
        if (f.severity == Severity::Error && !explained) {
            w.programFault = unwarned = true;
            text = "Greška programa: " + text;
        }
        w.messages.push_back(std::move(text));
    }
    if (r.findings.size() < static_cast<std::size_t>(r.errors + r.warnings))
        w.messages.push_back("Ispisano je prvih " + std::to_string(r.findings.size()) + " nalaza.");
    if (r.errors > 0) w.errors = found = true;
    w.reports.push_back(std::move(r));
}

} // namespace

WrittenCheck checkWrittenEbook(const EbookResult& result) {
    WrittenCheck w;
    if (!result.written) return w;
    w.ran = true;
    const std::vector<std::filesystem::path> one = {result.file};
    const auto& files = result.files.empty() ? one : result.files;
    bool found = false, unwarned = false;
    for (std::size_t i = 0; i < files.size(); ++i)
        checkOne(result, files[i], i < result.linesBefore.size() ? result.linesBefore[i] : 0, w, found, unwarned);
    // There is a first report even when `files` is empty, since `one` then stands in and checkOne
    // adds a report on both its paths.
    w.report = w.reports.front();
    if (found)
        w.messages.push_back("Porezna uprava neće primiti file s greškom: ispravite knjigu ili podatke preduzeća i "
                             "komitenata pa napravite file ponovo.");
    if (unwarned)
        w.messages.push_back("Program je u file upisao grešku na koju nije upozorio: to je greška programa, prijavite je.");
    return w;
}

} // namespace tolvera::ebooks
