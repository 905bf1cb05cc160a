#include "gui/FMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cerrno>
#include <exception>

#include "branding/Branding.h"
#include "common/FileError.h"
#include "config/SettingsFile.h"
#include "engine/ArticleScan.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"
#include "gui/BrandingDisplay.h"
#include "gui/ByteTextWidgets.h"
#include "gui/FNews.h"
#include "gui/FinishPage.h"
#include "gui/InsertionHeadersPage.h"
#include "gui/InsertionTextBlocksPage.h"
#include "gui/KeywordsPage.h"
#include "gui/LinkBar.h"
#include "gui/MainToolBar.h"
#include "gui/NewsHint.h"
#include "gui/PageWidgets.h"
#include "gui/QtPlatform.h"
#include "gui/QtText.h"
#include "gui/ReplacementLevelPage.h"
#include "gui/RequestStatus.h"
#include "gui/SourceArticleModel.h"
#include "gui/SwapPage.h"
#include "gui/SynonymManagerPage.h"
#include "gui/UniquenessPanel.h"
#include "gui/WelcomeActionsPage.h"
#include "gui/WelcomePage.h"
#include "gui/WizardFlow.h"
#include "lexicon/WordNetFiles.h"
#include "services/HttpClient.h"
#include "services/PublisherServices.h"
#include "wordlists/IgnoreList.h"
#include "wordlists/SynonymList.h"

namespace pf {

namespace {

constexpr int kClientWidth = 796;
constexpr int kClientHeight = 656;

QFrame* Bar(const char* name, int height, QWidget* parent) {
    auto* bar = Named(new QFrame(parent), name);
    bar->setFixedHeight(height);
    bar->setFrameShape(QFrame::NoFrame);
    return bar;
}

}  // namespace

TfrmMain::TfrmMain(MainWindowOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("frmMain"));
    if (!options_.messages) {
        auto messages = std::make_shared<QtUserMessages>();
        messages->SetParent(this);
        options_.messages = messages;
    }
    if (!options_.fileDialogs) {
        options_.fileDialogs = std::make_shared<QtFileDialogs>();
    }
    if (!options_.modalRunner) {
        options_.modalRunner = std::make_shared<QtModalRunner>();
    }
    if (!options_.launcher) {
        options_.launcher = std::make_shared<QtProgramLauncher>();
    }

    setWindowTitle(QStringLiteral("Parafold"));
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(2000);
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, &TfrmMain::Timer1Timer);
    // Requests go on while other work runs in a handler above their wait.
    requestPump_ = new QTimer(this);
    requestPump_->setInterval(10);
    connect(requestPump_, &QTimer::timeout, this, &TfrmMain::DriveRequests);
    work_.SetOnChange([this] { WorkChanged(); });

    const AppFolders folders = options_.appFolder;
    synonymList_ = std::make_unique<SynonymList>(
        folders.User, [folders](const std::string& path) { StoreSynFileName(folders, path); });
    ignoreList_ = std::make_unique<IgnoreList>(folders.User);

    BuildWindow();
    runObserver_ = std::make_unique<WindowRunObserver>(finishPage_->Log(), finishPage_->GaugeBar(),
                                                       finishPage_->Gauge(), servicer_);

    // The branding may change the caption, the welcome page, the banner, the links and the
    // synonym list; it also decides when Timer1 starts.
    LoadedBranding branding = LoadBranding(folders);
    const std::string brandedSynonymList = branding.SynonymListPath;
    brandingDisplay_ = new BrandingDisplay(*this, std::move(branding));
    CreatePublisherServices();
    ShowWizardPage(kPageWelcomeActions);
    LoadWordListsAtStart(brandedSynonymList);
    resize(kClientWidth, kClientHeight);
}

TfrmMain::~TfrmMain() {
    // The pages borrow the word lists and the services, which go before the child widgets
    // would: take the widgets down first.
    delete pgcPrinc;
    pgcPrinc = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TfrmMain::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcPrinc = Named(new QStackedWidget(this), "pgcPrinc");
    layout->addWidget(pgcPrinc);
    stsWelcome = new WelcomePage(this);
    connect(stsWelcome, &WelcomePage::leaveClicked, this, [this] { LeaveWelcomePage(); });
    stsMain = BuildMainPage();
    pgcPrinc->addWidget(stsWelcome);
    pgcPrinc->addWidget(stsMain);
    pgcPrinc->setCurrentWidget(stsMain);
}

QWidget* TfrmMain::BuildMainPage() {
    auto* page = Named(new QWidget(this), "stsMain");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());
    layout->addWidget(BuildBanner());

    pgcMain = Named(new QStackedWidget(page), "pgcMain");
    WizardPages pages;
    pages.welcomeActions = new WelcomeActionsPage(pgcMain);
    pages.swap = new SwapPage(pgcMain);
    pages.synonymManager =
        new SynonymManagerPage(*synonymList_, Messages(), Dialogs(), Modal(), pgcMain);
    const bool wordNetInstalled =
        options_.wordNetInstalled ? *options_.wordNetInstalled : WordNetInstalled();
    pages.replacementLevel = new ReplacementLevelPage(wordNetInstalled, pgcMain);
    keywordsPage_ = new KeywordsPage(*ignoreList_, Messages(), pgcMain);
    pages.insertionHeaders = new InsertionHeadersPage(pgcMain);
    pages.insertionTextBlocks = new InsertionTextBlocksPage(pgcMain);
    finishPage_ = new FinishPage(pgcMain);
    AttachPages(pages, *synonymList_);

    // In the order of the wizard's page numbers.
    pgcMain->addWidget(pages.welcomeActions);
    pgcMain->addWidget(pages.swap);
    pgcMain->addWidget(
        TitledPage("stsSynonymManager", "Synonym Manager", pages.synonymManager, pgcMain));
    pgcMain->addWidget(pages.replacementLevel);
    pgcMain->addWidget(
        TitledPage("stsKeywordsToIgnore", "Keywords to Ignore", keywordsPage_, pgcMain));
    pgcMain->addWidget(pages.insertionHeaders);
    pgcMain->addWidget(pages.insertionTextBlocks);
    pgcMain->addWidget(finishPage_);
    WirePages();
    connect(pgcMain, &QStackedWidget::currentChanged, this, [this] { pgcMainChange(); });
    layout->addWidget(pgcMain, 1);

    layout->addWidget(BuildWizardButtons());
    linkBar_ = new LinkBar(page);
    layout->addWidget(linkBar_);
    return page;
}

QWidget* TfrmMain::BuildToolBar() {
    toolBar_ = new MainToolBar(this);
    connect(toolBar_, &MainToolBar::loadClicked, this, [this] { btnLoadClick(); });
    connect(toolBar_, &MainToolBar::saveClicked, this, [this] { btnSaveClick(); });
    connect(toolBar_, &MainToolBar::newsClicked, this, [this] { btnNewsClick(); });
    connect(toolBar_, &MainToolBar::updateClicked, this, [this] { btnUpdateClick(); });
    return toolBar_;
}

QWidget* TfrmMain::BuildBanner() {
    panBanner = Bar("panBanner", 65, this);
    // The two pictures lie on top of each other and are centred by hand (FormResize), since a
    // picture larger than the bar may stand out on both sides.
    imgBanner = Named(new QLabel(panBanner), "imgBanner");
    gifBanner = Named(new QLabel(panBanner), "gifBanner");
    imgBanner->setAccessibleName(QStringLiteral("Banner"));
    gifBanner->setAccessibleName(QStringLiteral("Banner"));
    imgBanner->resize(468, 60);
    gifBanner->setGeometry(imgBanner->geometry());
    panBanner->installEventFilter(this);
    return panBanner;
}

QWidget* TfrmMain::BuildWizardButtons() {
    panWizard = Bar("panWizard", 37, this);
    auto* layout = new QHBoxLayout(panWizard);
    layout->setContentsMargins(8, 4, 8, 4);
    btnBack = Named(new QPushButton(QStringLiteral("Back"), panWizard), "btnBack");
    btnNext = Named(new QPushButton(QStringLiteral("Next"), panWizard), "btnNext");
    requestStatus_ = new RequestStatus(panWizard);
    connect(requestStatus_, &RequestStatus::cancelClicked, this, [this] { http_->Cancel(); });
    layout->addWidget(requestStatus_);
    layout->addStretch(1);
    layout->addWidget(btnBack);
    layout->addWidget(btnNext);
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    return panWizard;
}

void TfrmMain::WirePages() {
    WelcomeActionsPage* first = Pages().welcomeActions;
    connect(first, &WelcomeActionsPage::browseInputClicked, this,
            [this] { btnBrowseInputClick(); });
    connect(first, &WelcomeActionsPage::browseOutputClicked, this,
            [this] { btnBrowseOutputClick(); });
    connect(first, &WelcomeActionsPage::actionNoteWanted, this,
            [this](bool withNotePrefix) { SetActionNote(withNotePrefix); });
    connect(finishPage_, &FinishPage::processClicked, this, [this] { btnFinishClick(); });
    connect(finishPage_, &FinishPage::stopClicked, this, [this] { bsSkinButton5Click(); });
}

void TfrmMain::LoadWordListsAtStart(const std::string& brandedSynonymList) {
    // Missing files are empty lists; a file that exists but cannot be read is reported.
    Guarded([&] { synonymList_->StartupLoad(brandedSynonymList); });
    Pages().synonymManager->ShowCurrentList();
    Guarded([&] { ignoreList_->StartupLoad(); });
    keywordsPage_->ShowKeywords();
}

// ---------------------------------------------------------------------------------------------
// Welcome page, timer, showing and closing

void TfrmMain::SetWelcomeHtml(const std::string& html) {
    welcomeHtml_ = html;
    stsWelcome->SetHtml(BytesToDisplay(html));
}

void TfrmMain::LeaveWelcomePage() {
    pgcPrinc->setCurrentWidget(stsMain);
    if (!welcomeHtml_.empty()) {
        EnableTimer1();
    }
}

void TfrmMain::EnableTimer1() {
    // The tick asks outside servers, so it runs at most once and only where allowed.
    if (timer1Enabled_ || !options_.timerAllowed) {
        return;
    }
    timer1Enabled_ = true;
    timer1_->start();
}

void TfrmMain::Timer1Timer() {
    timer1_->stop();
    RunRequest(WorkKind::StartupCheck, [this] { services_->Timer1Tick(); });
}

void TfrmMain::RunRequest(WorkKind kind, const std::function<void()>& request) {
    Guarded([&] {
        if (Refuse(kind)) {
            return;
        }
        const WorkUnderWay::Scope scope(work_, kind);
        requestPump_->start();
        request();
    });
}

void TfrmMain::DriveRequests() {
    http_->Drive();
    WorkChanged();
}

void TfrmMain::WorkChanged() {
    const std::string waiting = WaitingStatus(work_.UnderWay());
    // A news window opened by a request is no wait: the line shows only while bytes are due.
    const bool due = http_ && http_->activeRequests() > 0;
    requestStatus_->ShowWaiting(due ? QString::fromStdString(waiting) : QString());
    if (waiting.empty()) {
        requestPump_->stop();
    }
    if (closeAfterWork_ && !work_.Any()) {
        QTimer::singleShot(0, this, [this] { close(); });
    }
}

void TfrmMain::CreatePublisherServices() {
    // While a request waits, the window goes on answering.
    http_ = std::make_unique<HttpClient>([] { QCoreApplication::processEvents(); });
    http_->SetReadTimeout(options_.httpReadTimeout);
    lastNewsIdStore_ = std::make_unique<BrandingLastNewsIdStore>(options_.appFolder);
    PublisherServices::Callbacks callbacks;
    callbacks.showNewsHint = [this](const std::string& text) { ShowNewsHint(text); };
    callbacks.showNewsWindow = [this] {
        TfrmNews news(*services_, this);
        // A link in a news text opens like the window's other links (web and mail only).
        news.SetLinkHandler(
            [this](const std::string& address) { brandingDisplay_->OpenLink(address); });
        Modal().Run(news);
    };
    callbacks.closeMainWindow = [this] { close(); };
    services_ = std::make_unique<PublisherServices>(
        options_.appFolder, brandingDisplay_->Info(), *http_, Messages(), Launcher(),
        *lastNewsIdStore_, std::move(callbacks), options_.updateBaseUrl);
}

void TfrmMain::ShowNewsHint(const std::string& text) {
    if (newsHint_ == nullptr) {
        newsHint_ = new NewsHint(this);
    }
    newsHint_->ShowAt(toolBar_->NewsButton(), MultiLineBytesToDisplay(text));
}

void TfrmMain::btnNewsClick() {
    RunRequest(WorkKind::NewsRequest, [this] { services_->NewsButtonClick(); });
}

void TfrmMain::btnUpdateClick() {
    if (services_->liveUpdate().checking()) {
        // The start-up check's own update check is waiting.
        Messages().Warning(UnderWayMessage(WorkKind::UpdateCheck));
        return;
    }
    RunRequest(WorkKind::UpdateCheck, [this] { services_->CheckForUpdates(false); });
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (firstShowDone_) {
        return;
    }
    firstShowDone_ = true;
    ShowWizardPage(kPageWelcomeActions);
    if (welcomeHtml_.empty()) {
        pgcPrinc->removeWidget(stsWelcome);
        stsWelcome->hide();
        pgcPrinc->setCurrentWidget(stsMain);
    } else {
        pgcPrinc->setCurrentWidget(stsWelcome);
        stsWelcome->FocusLeaveButton();
    }
    FormResize();
    if (parentWidget() == nullptr) {
        CentreOnScreen(*this);
    }
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panBanner && event->type() == QEvent::Resize) {
        FormResize();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::FormResize() {
    // Integer halves rounded toward zero: a picture wider than the bar stands out on both sides.
    for (QLabel* picture : {imgBanner, gifBanner}) {
        const int left = panBanner->width() / 2 - picture->width() / 2;
        const int top = panBanner->height() / 2 - picture->height() / 2;
        picture->move(left, top);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (work_.Any()) {
        // The work runs inside handlers further up the stack: stop it and close once the last
        // has returned (WorkChanged).
        closeAfterWork_ = true;
        if (currentRun_ != nullptr) {
            currentRun_->StopRequested = true;
        }
        scanCancelRequested_ = true;
        http_->Close();
        event->ignore();
        return;
    }
    // Ends any request still waiting (a nested one from a modal window) and keeps new ones
    // from starting.
    http_->Close();
    timer1_->stop();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Wizard

WizardActions TfrmMain::CurrentActions() const {
    return Pages().welcomeActions->Actions();
}

void TfrmMain::ShowWizardPage(int page) {
    pgcMain->setCurrentIndex(page);
    pgcMainChange();
}

void TfrmMain::pgcMainChange() {
    const int page = pgcMain->currentIndex();
    btnBack->setEnabled(BackEnabledOn(page));
    btnNext->setEnabled(NextEnabledOn(page));
}

void TfrmMain::btnNextClick() {
    const int page = pgcMain->currentIndex();
    if (page == kPageWelcomeActions) {
        const auto isFolder = [](const std::string& text) {
            std::error_code error;
            return !text.empty() && std::filesystem::is_directory(text, error);
        };
        if (!isFolder(Text(SettingsText::InputFolder))) {
            Messages().Warning("Please select a valid Input Folder");
            return;
        }
        if (!isFolder(Text(SettingsText::OutputFolder))) {
            Messages().Warning("Please select a valid Output Folder");
            return;
        }
        const WizardActions actions = CurrentActions();
        if (!actions.swap && !actions.synonym && !actions.insert) {
            Messages().Warning("Please select at least one action");
            return;
        }
    }
    ShowWizardPage(NextWizardPage(page, CurrentActions()));
}

void TfrmMain::btnBackClick() {
    ShowWizardPage(BackWizardPage(pgcMain->currentIndex(), CurrentActions()));
}

void TfrmMain::SetActionNote(bool withNotePrefix) {
    if (const auto note = ActionNote(CurrentActions(), withNotePrefix)) {
        finishPage_->ShowStatus(QString::fromUtf8(note->c_str()));
    }
}

// ---------------------------------------------------------------------------------------------
// First page

void TfrmMain::btnBrowseInputClick() {
    Guarded([this] {
        if (Refuse(WorkKind::Scan)) {
            return;
        }
        const auto folder = Dialogs().SelectFolder(this, Text(SettingsText::InputFolder));
        if (!folder) {
            return;
        }
        SetText(SettingsText::InputFolder, *folder);
        std::error_code error;
        if (std::filesystem::is_directory(*folder, error)) {
            ScanInputFolder(*folder);
        }
    });
}

void TfrmMain::btnBrowseOutputClick() {
    Guarded([this] {
        const auto folder = Dialogs().SelectFolder(this, Text(SettingsText::OutputFolder));
        if (folder) {
            SetText(SettingsText::OutputFolder, *folder);
        }
    });
}

void TfrmMain::ScanInputFolder(const std::string& folder) {
    Pages().welcomeActions->Articles().Clear();
    ScanFolderIntoList(folder);
}

void TfrmMain::ScanFolderIntoList(const std::string& folder) {
    // A settings load scans as part of its own work.
    std::optional<WorkUnderWay::Scope> scope;
    if (!work_.IsUnderWay(WorkKind::SettingsLoad)) {
        scope.emplace(work_, WorkKind::Scan);
    }
    scanCancelRequested_ = false;
    SourceArticleModel& articles = Pages().welcomeActions->Articles();
    WindowScanObserver observer(articles, servicer_, [this] { return scanCancelRequested_; });
    // An unreadable file ends the scan; the rows found before it stay.
    try {
        ScanArticleFolder(folder, observer);
    } catch (...) {
        articles.FlushPendingRows();
        throw;
    }
    articles.FlushPendingRows();
}

// ---------------------------------------------------------------------------------------------
// Run

void TfrmMain::btnFinishClick() {
    Guarded([this] {
        if (Refuse(WorkKind::Run)) {
            return;
        }
        const WorkUnderWay::Scope scope(work_, WorkKind::Run);
        // One snapshot: options changed while the run goes on apply to the next run.
        const JobSettings settings = CurrentJobSettings();
        const std::vector<SourceArticle> articles = SourceArticles();
        RunContext context(*runObserver_, options_.appFolder.User);
        currentRun_ = &context;
        struct ClearRun {
            TfrmMain& window;
            ~ClearRun() {
                window.currentRun_ = nullptr;
                window.runObserver_->Flush();
            }
        } clearRun{*this};
        finishPage_->Uniqueness().Clear();
        const std::vector<std::string> newest = RunJob(settings, articles, context);
        if (!context.Stopped()) {
            // Worked out beside the window: Stop, Back and closing stay at hand meanwhile.
            std::vector<std::string> sources;
            for (const SourceArticle& article : articles) {
                if (article.Checked) {
                    sources.push_back(article.FullPath);
                }
            }
            finishPage_->Uniqueness().Measure(newest, sources, settings.OutputFolder, Launcher(),
                                              Messages());
        }
    });
}

void TfrmMain::bsSkinButton5Click() {
    if (currentRun_ != nullptr) {
        currentRun_->StopRequested = true;
    }
    servicer_.ServiceNow();
}

// ---------------------------------------------------------------------------------------------
// Settings files

void TfrmMain::btnLoadClick() {
    Guarded([this] {
        if (Refuse(WorkKind::SettingsLoad)) {
            return;
        }
        const auto path = Dialogs().OpenFile(this, "Settings files (*.set)|*.set", std::string());
        if (!path) {
            return;
        }
        const WorkUnderWay::Scope scope(work_, WorkKind::SettingsLoad);
        if (!LoadSettingsFile(*path, *this)) {
            // The file went away after it was chosen: that is no success.
            throw FileError::FromErrno(*path, "open", ENOENT);
        }
        Messages().Information("Configuration loaded successfully!");
    });
}

void TfrmMain::btnSaveClick() {
    Guarded([this] {
        const auto path = Dialogs().SaveFile(this, "Settings files (*.set)|*.set");
        if (!path) {
            return;
        }
        SaveSettingsFile(*path, *this);
        Messages().Information("Configuration saved successfully!");
    });
}

bool TfrmMain::Refuse(WorkKind kind) {
    const auto refusal = work_.Refusal(kind);
    if (refusal) {
        Messages().Warning(*refusal);
    }
    return refusal.has_value();
}

void TfrmMain::Guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        Messages().Error(error.what());
    } catch (...) {
        Messages().Error("An unexpected error occurred.");
    }
}

}  // namespace pf
