/*
 * Reads the author's contact data from an ini file and shows it in read-only lines, with a button
 * that opens the web page. The settings are read once, before the constructor's body runs, and
 * kept in settings_. The lines, the web button's state and openWebPage() work from that copy, so a
 * later edit of the file shows only in a new window.
 */
#include "masterdata/windows/Autor.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <algorithm>

namespace tolvera {

using namespace kit;

std::filesystem::path aboutSettingsFile() {
    // With an error_code, exists() answers false on a failure instead of throwing, so an
    // unreadable folder counts as one without the file.
    std::error_code ec;
    std::filesystem::path here = kit::dataDir() / "tolvera-about.ini";
    if (std::filesystem::exists(here, ec)) return here;
    // applicationDirPath() needs the application object; without one the second place is skipped.
    if (QCoreApplication::instance()) {
        std::filesystem::path beside =
            std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "tolvera-about.ini";
        if (std::filesystem::exists(beside, ec)) return beside;
    }
    return {};
}

AboutSettings readAboutSettings() {
    AboutSettings s;
#ifdef _WIN32
    s.browser = "explorer.exe";
#else
    s.browser = "xdg-open";
#endif
    const std::filesystem::path file = aboutSettingsFile();
    if (file.empty()) return s;
    QSettings ini(QString::fromStdString(file.string()), QSettings::IniFormat);
    ini.beginGroup("Autor");
    s.name = ini.value("Ime").toString();
    s.telephone = ini.value("Telefon").toString();
    s.email = ini.value("Email").toString();
    s.web = ini.value("Web").toString();
    // The platform's program is kept only when the key is missing. A key written with no value
    // gives an empty browser, and openWebPage() then returns false.
    s.browser = ini.value("Preglednik", s.browser).toString();
    return s;
}

Autor::Autor(ThreadPtr thread) : PlainWindow("Autor", std::move(thread), "Autor"), settings_(readAboutSettings()) {
    auto* form = new QFormLayout;
    // The index i joins value, prompt, line and form row, so a row put into the form before the
    // loop would make setRowVisible(i) act on the wrong one.
    const QString values[4] = {settings_.name, settings_.telephone, settings_.email, settings_.web};
    const char* prompts[4] = {"Ime:", "Telefon:", "E-mail:", "Web stranica:"};
    bool any = false;
    for (int i = 0; i < 4; ++i) {
        lines_[i] = new QLineEdit(values[i], this);
        lines_[i]->setReadOnly(true);
        // Wide enough for the whole text (a long web address too, up to a
        // point), and showing its start.
        const QFontMetrics fm = lines_[i]->fontMetrics();
        const int text = fm.horizontalAdvance(values[i]) + fm.averageCharWidth() * 2 + 12;
        // With an average character of 7 pixels the limits are 280 and 560: a text needing 100
        // gets 280, one needing 900 gets 560.
        lines_[i]->setMinimumWidth(std::clamp(text, fm.averageCharWidth() * 40, fm.averageCharWidth() * 80));
        lines_[i]->setCursorPosition(0);
        form->addRow(qs(prompts[i]), lines_[i]);
        // A datum the installation has not given shows no empty box.
        form->setRowVisible(i, !values[i].isEmpty());
        any = any || !values[i].isEmpty();
    }
    if (!any) {
        auto* none = new QLabel(qs("Podaci o autoru nisu upisani (datoteka tolvera-about.ini)."), this);
        none->setObjectName("noAuthorData");
        body()->addWidget(none);
    }
    body()->addLayout(form);
    web_ = addButton("Posjeti web stranicu ");
    web_->setEnabled(!settings_.web.isEmpty());
    exit_ = addButton("&Izlaz");
    connect(web_, &QPushButton::clicked, this, [this] { openWebPage(); });
    connect(exit_, &QPushButton::clicked, this, [this] { finish(Response::Completed); });
}

bool Autor::openWebPage() {
    // Nothing is reported when the browser cannot be started.
    if (settings_.web.isEmpty() || settings_.browser.isEmpty()) return false;
    return QProcess::startDetached(settings_.browser, {settings_.web});
}

} // namespace tolvera
