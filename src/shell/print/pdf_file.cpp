/*
 * Writes a report as a PDF that appears under its name only when complete. writePdf first lets
 * refusal decide whether the target may be replaced, then paints into a temporary file through
 * QPdfWriter and paintPages, checks the stream and commits. A failure returns a text for the user,
 * and an empty text means success.
 */
#include "shell/print/pdf_file.h"

#include <QFile>
#include <QPdfWriter>

#include <system_error>

#include "base/platform/files.h"
#include "base/temporary_file.h"
#include "shell/own_files.h"
#include "shell/print/page_painter.h"

namespace tolvera::report {

namespace {

std::string text(const std::filesystem::path& p) {
    const auto s = p.u8string();
    return std::string(s.begin(), s.end());
}

std::string systemError(const std::error_code& ec) { return ec.message() + " (" + std::to_string(ec.value()) + ")"; }

// Why the PDF may not take the place of what `target` names now; empty
// when it may (nothing there, an empty file, or a PDF).
std::string refusal(const std::filesystem::path& target) {
    namespace fs = std::filesystem;
    // Asked first and by name alone, so it holds even where no such file exists yet.
    if (auto own = ownFileName(target))
        return "PDF se ne upisuje kao " + text(target) + ": to je ime file-a programa (" + *own +
               "), koji PDF nikad ne zamjenjuje.";
    std::error_code ec;
    // The link itself is looked at, not what it points to, so a link to nothing is refused too.
    const fs::file_status st = fs::symlink_status(target, ec);
    if (!fs::exists(st)) return {};
    const std::string keep = " ostaje kakav jeste; PDF zamjenjuje samo PDF.";
    if (fs::is_symlink(st)) return "File " + text(target) + " je simbolička veza i" + keep;
    if (!fs::is_regular_file(st)) return text(target) + " nije običan file i" + keep;
    platform::FileHandle f = platform::openFile(target, platform::Open::Read, ec);
    if (!f) return "File " + text(target) + " se ne može pročitati (" + systemError(ec) + ") i" + keep;
    char head[5] = {};
    const std::size_t n = std::fread(head, 1, sizeof head, f.get());
    // A failed read also gives 0 bytes; ferror tells it from an empty file, and the next test then
    // refuses it.
    if (n == 0 && !std::ferror(f.get())) return {}; // empty: nothing to lose
    if (n < sizeof head || std::string_view(head, sizeof head) != "%PDF-")
        return "File " + text(target) + " nije PDF i" + keep;
    return {};
}

} // namespace

std::string writePdf(const Pages& pages, const std::filesystem::path& file, const std::string& title,
                     const std::function<bool(int)>& progress) {
    namespace fs = std::filesystem;
    if (pages.pageCount() == 0) return "Izvještaj nema stranica.";
    // Gives a bare file name a parent folder, which the message below prints.
    const fs::path target = fs::absolute(file);
    if (std::string why = refusal(target); !why.empty()) return why;
    TemporaryFile part(target);
    if (!part.ok())
        return "PDF se ne može upisati u " + text(target.parent_path()) + ". Greška: " + systemError(part.error()) + ".";
    // Said when the writing fails: the file of that name, if any, is untouched.
    std::error_code ec;
    const std::string kept = fs::exists(fs::symlink_status(target, ec)) ? " File " + text(target) + " ostaje kakav je bio." : "";
    auto notWritten = [&](const std::string& why) {
        return "PDF " + text(target) + " nije upisan. Greška: " + why + "." + kept;
    };
    std::string error;
    {
        QFile out;
        // The stream is borrowed from part, which still has to commit it, so QFile must leave it
        // open when it closes.
        if (!out.open(part.file(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return notWritten(out.errorString().toStdString());
        {
            // The inner block destroys the writer before `out` is flushed and checked.
            QPdfWriter pdf(&out);
            pdf.setTitle(QString::fromStdString(title));
            pdf.setCreator(QStringLiteral("Tolvera"));
            // Has to come before paintPages, which takes its scale from the device's resolution.
            pdf.setResolution(1200);
            error = paintPages(pdf, pages, allPages(pages), progress);
        }
        // Every write is checked: a full disk must not leave a cut PDF
        // that passes for the whole one.
        if (error.empty() && (!out.flush() || out.error() != QFileDevice::NoError))
            error = notWritten(out.errorString().toStdString() + " (" + text(part.path()) + ")");
        out.close();
    }
    // The temporary file is left uncommitted here, also when progress stopped the painting, so the
    // target stays as it was.
    if (!error.empty()) return error;
    if (!part.commit()) {
        const std::string why = systemError(part.error());
        // The step tells which part of the commit failed, so the message can say whether the PDF
        // was being closed or renamed.
        switch (part.step()) {
        case TemporaryFile::Step::Replace: return notWritten("ne može se preimenovati iz " + text(part.path()) + ": " + why);
        case TemporaryFile::Step::Close: return notWritten("ne može se zatvoriti: " + why);
        default: return notWritten(why);
        }
    }
    return {};
}

} // namespace tolvera::report
