#include "shell/print/pdf_file.h"

#include <QPdfWriter>

#include <random>
#include <system_error>

#include "shell/print/page_painter.h"

namespace tolvera::report {

std::string writePdf(const Pages& pages, const std::filesystem::path& file, const std::string& title,
                     const std::function<bool(int)>& progress) {
    namespace fs = std::filesystem;
    if (pages.pageCount() == 0) return "Izvještaj nema stranica.";
    const fs::path target = fs::absolute(file);
    std::random_device rd;
    const fs::path part = target.parent_path() / ("." + target.filename().string() + "." + std::to_string(rd()) + ".part");
    std::string error;
    {
        QPdfWriter pdf(QString::fromStdString(part.string()));
        pdf.setTitle(QString::fromStdString(title));
        pdf.setCreator(QStringLiteral("Tolvera"));
        pdf.setResolution(1200);
        error = paintPages(pdf, pages, allPages(pages), progress);
    }
    std::error_code ec;
    if (!error.empty() ? !fs::exists(part, ec) : !fs::exists(part, ec) || fs::file_size(part, ec) == 0)
        error = "PDF se ne može upisati u " + target.parent_path().string() + ".";
    if (error.empty()) {
        fs::rename(part, target, ec);
        if (ec) error = "PDF se ne može upisati kao " + target.string() + ": " + ec.message() + ".";
    }
    if (!error.empty()) fs::remove(part, ec);
    return error;
}

} // namespace tolvera::report
