#include "ebooks/windows/TolveraExport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

#include <cstdio>

#include "dictionary/error_manager.h"
#include "dictionary/paths.h"
#include "dictionary/selection.h"
#include "dictionary/station.h"
#include "ebooks/ebook_output.h"
#include "ebooks/ebook_settings.h"
#include "shell/settings_file.h"
#include "shell/windows/field_text.h"
#include "shell/windows/message_list.h"

namespace tolvera {

using namespace kit;

namespace {
std::string timeOfDay() {
    const DateTime now = localDateTime();
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    return buf;
}
} // namespace

TolveraExport::TolveraExport(ThreadPtr thread) : PlainWindow("TolveraExport", std::move(thread), "Tolvera") {
    auto* grid = new QGridLayout;
    body()->addLayout(grid);
    // The company, its list and its name.
    company_ = std::make_unique<ValueEntry>(this, "n_2", "&Preduzeće", "Broj dokumenta");
    company_->widget()->setObjectName("W1_PRE");
    company_->widget()->setStatusTip("Broj dokumenta");
    companyList_ = lookupButton(this);
    companyList_->setObjectName("W1_PRE_list");
    // Tab reaches it; Enter and the arrows go on to the next field.
    companyList_->setProperty("navigatorSkips", true);
    companyList_->setToolTip("F4");
    companyName_ = displayBox(this, 35);
    companyName_->setObjectName("W1_PRE_name");
    companyLookup_ = new CodeLookup(this, company_->widget(), companyList_, companyName_, "n_2",
                                    {.file = "PPODAC", .key = "KeyU1_PRE", .nameField = "U1_NPR", .namePicture = "s35",
                                     .list = "BrowsePPODAC"});
    // A company or date is the next window's as soon as it is accepted.
    companyLookup_->found = [](std::int64_t code) { G1.W1_PRE = static_cast<std::int32_t>(code); };
    auto* companyRow = new QHBoxLayout;
    companyRow->addWidget(company_->widget());
    companyRow->addWidget(companyList_);
    companyRow->addWidget(companyName_, 1);
    grid->addWidget(promptFor("&Preduzeće", company_->widget(), this), 0, 0);
    grid->addLayout(companyRow, 0, 1);
    // The period.
    auto* dates = new QGroupBox("Datum", this);
    auto* dateRow = new QHBoxLayout(dates);
    from_ = std::make_unique<ValueEntry>(dates, "d6.", "od:", "Tip opisa");
    to_ = std::make_unique<ValueEntry>(dates, "d6.", "do:", "Tip opisa");
    from_->widget()->setObjectName("W1_DATOD");
    to_->widget()->setObjectName("W1_DATDO");
    dateRow->addWidget(promptFor("od:", from_->widget(), dates));
    dateRow->addWidget(from_->widget());
    dateRow->addWidget(promptFor("do:", to_->widget(), dates));
    dateRow->addWidget(to_->widget());
    dateRow->addStretch();
    grid->addWidget(dates, 1, 0, 1, 2);
    for (auto [entry, shared] : {std::pair{from_.get(), &G1.W1_DATOD}, std::pair{to_.get(), &G1.W1_DATDO}})
        onAccepted(entry->widget(), [entry, shared] {
            // What is no date yet is refused by "Dalje", with its message.
            if (auto d = entry->picture().parseDate(entry->widget()->text().trimmed().toStdString())) *shared = *d;
        });
    // The kind of book.
    auto* kindBox = new QGroupBox("Vrsta dokumenta:", this);
    kindBox->setObjectName("W1_VRFK");
    auto* kindRow = new QHBoxLayout(kindBox);
    kinds_ = new QButtonGroup(kindBox);
    int id = 1;
    for (const char* k : {"KUF", "KIF"}) {
        auto* r = new QRadioButton(k, kindBox);
        kinds_->addButton(r, id++);
        kindRow->addWidget(r);
    }
    kindRow->addStretch();
    grid->addWidget(kindBox, 2, 0, 1, 2);
    // The file number and the folder the files go to.
    fileNumber_ = std::make_unique<ValueEntry>(this, "n2", "Broj datoteke u poreznom periodu:");
    fileNumber_->widget()->setObjectName("W1_BRD");
    grid->addWidget(promptFor("Broj datoteke u poreznom periodu:", fileNumber_->widget(), this), 3, 0);
    grid->addWidget(fileNumber_->widget(), 3, 1, Qt::AlignLeft);
    // The character set of the files: the portal takes UTF-8; the old form
    // stays for whoever still needs it. The choice is kept for the next run.
    auto* encodingBox = new QGroupBox("Kodiranje e-knjige:", this);
    encodingBox->setObjectName("encoding");
    auto* encodingRow = new QHBoxLayout(encodingBox);
    encodings_ = new QButtonGroup(encodingBox);
    id = 1;
    for (EbookEncoding e : {EbookEncoding::Utf8, EbookEncoding::Windows1250}) {
        auto* r = new QRadioButton(encodingName(e), encodingBox);
        encodings_->addButton(r, id++);
        encodingRow->addWidget(r);
    }
    encodingRow->addStretch();
    grid->addWidget(encodingBox, 4, 0, 1, 2);
    grid->addWidget(new QLabel("Lokacija KUF-a i KIF-a: ", this), 5, 0);
    folder_ = new QLabel(qs(ebooks::pathText(tolveraFolder())), this);
    folder_->setObjectName("folder");
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(folder_, 5, 1);
    // The run: its button, the lines written, the way out and the time.
    auto* runRow = new QHBoxLayout;
    ok_ = makeButton("Dalje", this);
    ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok_->setToolTip("Accept operation");
    counter_ = displayBox(this, 10);
    counter_->setObjectName("W1_BRSSL");
    counter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cancel_ = makeButton("Izlazl", this);
    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel_->setToolTip("Cancel Operation");
    time_ = displayBox(this, 8);
    time_->setObjectName("W1_VRI");
    runRow->addWidget(ok_);
    runRow->addWidget(counter_);
    runRow->addWidget(cancel_);
    runRow->addSpacing(12);
    runRow->addWidget(new QLabel("Vrijeme:", this));
    runRow->addWidget(time_);
    runRow->addStretch();
    body()->addLayout(runRow);

    connect(ok_, &QPushButton::clicked, this, [this] { dalje(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { izlazl(); });
    for (QWidget* w : {fromEntry(), fileNumberEntry(), companyEntry()}) w->installEventFilter(this);
    timer_ = new QTimer(this);
    timer_->setInterval(50);
    connect(timer_, &QTimer::timeout, this, [this] { poll(); });
}

TolveraExport::~TolveraExport() { stopRun(); }

std::vector<FileInstance*> TolveraExport::windowFiles() {
    // The work files are opened by the writer when it runs: an e-book folder
    // that can't be made is then its message, and not the end of the program.
    return {&st().KI, &st().KU, &st().PKO, &st().PPO};
}

void TolveraExport::afterOpen() {
    const std::int32_t pre = G1.W1_PRE;
    if (pre) companyLookup_->setCode(pre);
    if (pre) companyLookup_->find();
    from_->setDate(G1.W1_DATOD.load());
    to_->setDate(G1.W1_DATDO.load());
    fileNumber_->setNumber(0);
    std::string warning;
    const EbookEncoding saved = savedEncoding(SettingsFile(dataDir() / SettingsFile::kFileName), &warning);
    if (!warning.empty()) errors().notify(warning);
    encodings_->button(saved == EbookEncoding::Utf8 ? 1 : 2)->setChecked(true);
    counter_->setText("0");
    companyEntry()->setFocus(Qt::TabFocusReason);
}

bool TolveraExport::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::FocusIn) {
        // The user's way into the entry; not the window coming to the front again.
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        const bool entered = why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason;
        if (entered && o == fromEntry()) {
            W1_VRI = timeOfDay();
            time_->setText(qs(W1_VRI));
        } else if (entered && o == fileNumberEntry()) {
            W1_BRD = 1;
            fileNumber_->setNumber(1);
            QMetaObject::invokeMethod(fileNumberEntry(), &QLineEdit::selectAll, Qt::QueuedConnection);
        }
    }
    if (e->type() == QEvent::KeyPress && o == companyEntry()) {
        auto* k = static_cast<QKeyEvent*>(e);
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        if ((k->key() == Qt::Key_F4 && mods == Qt::NoModifier) || (k->key() == Qt::Key_Down && mods == Qt::AltModifier)) {
            if (!running()) companyLookup_->openList();
            return true;
        }
    }
    return PlainWindow::eventFilter(o, e);
}

bool TolveraExport::takeAll() {
    const auto code = company_->number();
    if (!code) return false;
    const auto from = from_->date();
    if (!from) return false;
    const auto to = to_->date();
    if (!to) return false;
    const auto number = fileNumber_->number();
    if (!number) return false;
    G1.W1_PRE = static_cast<std::int32_t>(*code);
    G1.W1_DATOD = *from;
    G1.W1_DATDO = *to;
    W1_BRD = static_cast<std::uint8_t>(*number);
    W1_VRFK = static_cast<std::uint8_t>(std::max(0, kinds_->checkedId()));
    return true;
}

void TolveraExport::dalje() {
    if (running() || activeChild() || isFinished() || !takeAll()) return;
    // The window's choices stay as they are while the writer runs.
    for (QWidget* w : {static_cast<QWidget*>(companyEntry()), static_cast<QWidget*>(companyList_), static_cast<QWidget*>(fromEntry()),
                       static_cast<QWidget*>(toEntry()), static_cast<QWidget*>(fileNumberEntry()), static_cast<QWidget*>(ok_)})
        w->setEnabled(false);
    for (QAbstractButton* b : kinds_->buttons()) b->setEnabled(false);
    for (QAbstractButton* b : encodings_->buttons()) b->setEnabled(false);
    cancel_->setFocus();
    lines_ = 0;
    EbookParams p;
    p.W1_BRD = W1_BRD;
    p.onLine = [this](std::int32_t n) {
        lines_ = n;
        if (onLine) onLine(n);
    };
    p.onTime = [this](const std::string& t) {
        std::lock_guard lk(timeMutex_);
        runTime_ = t;
    };
    p.stop = &stop_;
    p.encoding = encodings_->checkedId() == 2 ? EbookEncoding::Windows1250 : EbookEncoding::Utf8;
    SettingsFile settings(dataDir() / SettingsFile::kFileName);
    std::string warning, error;
    if (savedEncoding(settings, &warning) != p.encoding || !warning.empty())
        if (!saveEncoding(settings, p.encoding, &error)) errors().notify(error);
    // Pressed with no kind chosen, it writes the e-KIF.
    const bool kuf = W1_VRFK == 1;
    done_ = false;
    // The station is the worker's until the run is done; this window only shows how far it is.
    runMessages_.clear();
    worker_ = std::thread([this, p, kuf] {
        // The writer's warnings wait for the end of the run: a box for each
        // would hold the work file while the user presses OK.
        KeptNotices kept;
        try {
            result_ = kuf ? FormiranjeEKUF(st(), p) : FormiranjeEKIF(st(), p);
            if (result_.written) check_ = ebooks::checkWrittenEbook(result_);
        } catch (const std::exception& e) {
            errors().notify(std::string(kuf ? "E-KUF" : "E-KIF") + " nije kreiran. " + e.what());
        }
        runMessages_ = kept.take();
        done_ = true;
    });
    timer_->start();
}

void TolveraExport::poll() {
    W1_BRSSL = lines_;
    counter_->setText(QString::fromStdString(Picture::parse("n_10").format(static_cast<std::int64_t>(W1_BRSSL))).trimmed());
    {
        std::lock_guard lk(timeMutex_);
        if (!runTime_.empty() && runTime_ != W1_VRI) {
            W1_VRI = runTime_;
            time_->setText(qs(W1_VRI));
        }
    }
    if (done_ && !stop_) runEnded();
}

void TolveraExport::runEnded() {
    timer_->stop();
    if (worker_.joinable()) worker_.join();
    W1_BRSSL = result_.W1_BRSSL;
    counter_->setText(QString::number(W1_BRSSL));
    std::vector<Message> said = std::move(runMessages_);
    std::string checked;
    if (check_.ran) {
        checked = result_.files.size() == 1 ? "Napravljen je file:" : "Napravljeni su file-ovi:";
        for (const auto& f : result_.files) checked += "\n" + ebooks::pathText(f);
        for (const std::string& m : check_.messages) checked += "\n" + m;
    }
    finish(Response::Completed);
    showMessages(std::move(said), checked);
}

void TolveraExport::showMessages(std::vector<Message> said, const std::string& checked) {
    // A run without warnings: its one message and the check, a box each,
    // as they always were.
    if (said.size() <= 1 || isEnding()) {
        for (const Message& m : said) errors().notify(m.text, m.title);
        if (!checked.empty()) errors().notify(checked, "Provjera e-knjige");
        return;
    }
    // The writer's messages in order, then the files written and their
    // check: one list, now that the run is over and the work file free.
    std::vector<std::string> rows;
    for (const Message& m : said) rows.push_back(m.text);
    if (!checked.empty()) rows.push_back(checked);
    auto* list = new MessageList(newThread(), W1_VRFK == 1 ? "Poruke E-KUF-a" : "Poruke E-KIF-a", rows);
    list->open();
}

void TolveraExport::stopRun() {
    if (!worker_.joinable()) return;
    stop_ = true;
    timer_->stop();
    // The worker may wait for a message box of the user-interface thread:
    // keep that thread answering until the run has stopped.
    while (!done_) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker_.join();
}

void TolveraExport::izlazl() {
    if (running()) {
        // The run stops before its next line; the window closes once it has.
        stop_ = true;
        cancel_->setEnabled(false);
        QTimer* wait = new QTimer(this);
        connect(wait, &QTimer::timeout, this, [this, wait] {
            if (!done_) return;
            wait->stop();
            if (worker_.joinable()) worker_.join();
            std::vector<Message> said = std::move(runMessages_);
            finish(Response::Cancelled);
            // That nothing was written, with what the writer said before.
            showMessages(std::move(said), {});
        });
        wait->start(20);
        return;
    }
    frameWidget()->close();
}

std::optional<Response> TolveraExport::closeRequested() {
    stopRun();
    return Response::Cancelled;
}

Response TolveraExport::abandon() {
    stopRun();
    return Response::Cancelled;
}

} // namespace tolvera
