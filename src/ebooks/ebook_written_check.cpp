#include "ebooks/ebook_written_check.h"

#include "ebooks/ebook_output.h"

namespace tolvera::ebooks {

WrittenCheck checkWrittenEbook(const EbookResult& result) {
    WrittenCheck w;
    if (!result.written) return w;
    w.ran = true;
    w.report = checkEbook(result.file, result.encoding);
    const std::string name = pathText(result.file.filename());
    if (!w.report.read) {
        w.errors = w.programFault = true;
        w.messages.push_back("Provjera file-a " + name + " nije moguća: " + w.report.readError);
        return w;
    }
    const CheckReport& r = w.report;
    w.messages.push_back("Provjera file-a " + name + ": " +
                         (r.errors + r.warnings == 0 ? std::string("bez grešaka i upozorenja.")
                                                     : errorCount(r.errors) + ", " + warningCount(r.warnings) + "."));
    const std::string book = r.book && r.book->kind == '1' ? "KUF-a" : "KIF-a";
    for (const Finding& f : r.findings) {
        std::uint32_t warned = 0;
        std::string record;
        if (f.line == 1) {
            warned = result.headerWarned;
        } else if (f.line >= 2 && static_cast<std::size_t>(f.line - 2) < result.lines.size()) {
            const EbookLineOrigin& o = result.lines[static_cast<std::size_t>(f.line - 2)];
            warned = o.warned;
            record = "Redni broj " + book + " " + std::to_string(o.record);
        }
        const bool explained = f.field < 32 && ((warned >> f.field) & 1u);
        std::string text = describe(f, record);
        if (f.severity == Severity::Error && !explained) {
            w.programFault = true;
            text = "Greška programa: " + text;
        }
        w.messages.push_back(std::move(text));
    }
    if (r.findings.size() < static_cast<std::size_t>(r.errors + r.warnings))
        w.messages.push_back("Ispisano je prvih " + std::to_string(r.findings.size()) + " nalaza.");
    w.errors = r.errors > 0;
    if (w.errors)
        w.messages.push_back("Porezna uprava neće primiti file s greškom: ispravite knjigu ili podatke preduzeća i "
                             "komitenata pa napravite file ponovo.");
    if (w.programFault)
        w.messages.push_back("Program je u file upisao grešku na koju nije upozorio: to je greška programa, prijavite je.");
    return w;
}

} // namespace tolvera::ebooks
