#pragma once
#include <QString>

#include <filesystem>

#include "shell/windows/process.h"

class QLineEdit;
class QPushButton;

namespace tolvera {

// Who made the system and how to reach the author. The contact data, the
// web address and the browser are settings of the installation, read from
// tolvera-about.ini (see aboutSettingsFile()).
struct AboutSettings {
    QString name, telephone, email, web;
    QString browser; // the program that opens the web address
};

// The data folder's tolvera-about.ini, else the one beside the program;
// empty when neither exists.
std::filesystem::path aboutSettingsFile();
AboutSettings readAboutSettings();

class Autor : public kit::PlainWindow {
    Q_OBJECT
public:
    explicit Autor(kit::ThreadPtr thread);
    const AboutSettings& settings() const { return settings_; }
    QLineEdit* line(int i) const { return lines_[i]; }
    QPushButton* webButton() const { return web_; }
    QPushButton* exitButton() const { return exit_; }
    // Starts the browser with the web address as its only argument, without
    // a shell and without waiting; false when it could not be started.
    bool openWebPage();

private:
    AboutSettings settings_;
    QLineEdit* lines_[4];
    QPushButton* web_;
    QPushButton* exit_;
};

} // namespace tolvera
