#include "gui/MainWindow.h"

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
#include <stdexcept>
#include <utility>

#include "branding/Branding.h"
#include "common/FileError.h"
#include "config/SettingsFile.h"
#include "engine/ArticleScan.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"
#include "gui/BrandingDisplay.h"
#include "gui/ByteTextWidgets.h"
#include "gui/FinishPage.h"
#include "gui/InsertionHeadersPage.h"
#include "gui/InsertionTextBlocksPage.h"
#include "gui/KeywordsPage.h"
#include "gui/LinkBar.h"
#include "gui/MainToolBar.h"
#include "gui/NewsHint.h"
#include "gui/NewsWindow.h"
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

// The fixed height leaves the spare height of the main page to the wizard pages, which have the
// stretch.
QFrame* Bar(const char* name, int height, QWidget* parent) {
    auto* bar = Named(new QFrame(parent), name);
    bar->setFixedHeight(height);
    bar->setFrameShape(QFrame::NoFrame);
    return bar;
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options, QWidget* parent)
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
    newsTimer_ = new QTimer(this);
    newsTimer_->setObjectName(QStringLiteral("Timer1"));
    newsTimer_->setInterval(2000);
    newsTimer_->setSingleShot(true);
    connect(newsTimer_, &QTimer::timeout, this, &MainWindow::onNewsTimer);
    gui_ = std::make_unique<GuiThreadCalls>();
    threadMessages_ = std::make_unique<GuiThreadMessages>(*gui_, Messages());
    threadLauncher_ = std::make_unique<GuiThreadLauncher>(*gui_, Launcher());
    work_.SetOnChange([this] { WorkChanged(); });

    const AppFolders folders = options_.appFolder;
    synonymList_ = std::make_unique<SynonymList>(
        folders.User, [folders](const std::string& path) { StoreSynFileName(folders, path); });
    ignoreList_ = std::make_unique<IgnoreList>(folders.User);

    BuildWindow();
    runObserver_ =
        std::make_unique<WindowRunObserver>(finishPage_->Log(), finishPage_->GaugeBar(),
                                            finishPage_->ProgressLine(), finishPage_->Gauge());
    runThread_ = new WorkThread(this);
    scanThread_ = new WorkThread(this);

    // The branding may change the caption, the welcome page, the banner, the links and the
    // synonym list; it also decides when the news timer starts.
    LoadedBranding branding = LoadBranding(folders);
    const std::string brandedSynonymList = branding.SynonymListPath;
    brandingDisplay_ = new BrandingDisplay(*this, std::move(branding));
    CreatePublisherServices();
    ShowWizardPage(kPageWelcomeActions);
    LoadWordListsAtStart(brandedSynonymList);
    resize(kClientWidth, kClientHeight);
}

MainWindow::~MainWindow() {
    // The work under way ends as the members go, and what the window shows of it goes first.
    work_.SetOnChange(nullptr);
    // The run reports to the pages: it ends first.
    if (currentRun_ != nullptr) {
        currentRun_->StopRequested = true;
    }
    runThread_->Join();
    // What the run reported last is shown into the finish page's gauge: that goes with the
    // pages below, so the run and its observer go now.
    currentRun_.reset();
    runUnderWay_.reset();
    runObserver_.reset();
    scanThread_->RequestStop();
    scanThread_->Join();
    // The requests end, and a request waiting for a message box or the news window takes the
    // answer of a closed box.
    http_->Close();
    gui_->Close();
    for (auto& [kind, thread] : requestThreads_) {
        thread->Join();
    }
    // The pages borrow the word lists and the services, which go before the child widgets
    // would: take the widgets down first.
    delete outerPages_;
    outerPages_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building the window

void MainWindow::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    outerPages_ = Named(new QStackedWidget(this), "pgcPrinc");
    layout->addWidget(outerPages_);
    welcomePage_ = new WelcomePage(this);
    connect(welcomePage_, &WelcomePage::leaveClicked, this, [this] { LeaveWelcomePage(); });
    mainPage_ = BuildMainPage();
    outerPages_->addWidget(welcomePage_);
    outerPages_->addWidget(mainPage_);
    // The welcome page waits for the first showEvent, which knows whether there is a text for it.
    outerPages_->setCurrentWidget(mainPage_);
}

// The synonym and ignore lists must already exist, as two of the pages take references to them.
QWidget* MainWindow::BuildMainPage() {
    auto* page = Named(new QWidget(this), "stsMain");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BuildToolBar());
    layout->addWidget(BuildBanner());

    wizardPages_ = Named(new QStackedWidget(page), "pgcMain");
    WizardPages pages;
    pages.welcomeActions = new WelcomeActionsPage(wizardPages_);
    pages.swap = new SwapPage(wizardPages_);
    pages.synonymManager =
        new SynonymManagerPage(*synonymList_, Messages(), Dialogs(), Modal(), wizardPages_);
    // A value set in the options wins, even when it is false; only without one is
    // WordNetInstalled() asked.
    const bool wordNetInstalled =
        options_.wordNetInstalled ? *options_.wordNetInstalled : WordNetInstalled();
    pages.replacementLevel = new ReplacementLevelPage(wordNetInstalled, wizardPages_);
    keywordsPage_ = new KeywordsPage(*ignoreList_, Messages(), wizardPages_);
    pages.insertionHeaders = new InsertionHeadersPage(wizardPages_);
    pages.insertionTextBlocks = new InsertionTextBlocksPage(wizardPages_);
    finishPage_ = new FinishPage(wizardPages_);
    // WirePages below reaches the first page through Pages(), so the pages have to be attached
    // before it.
    AttachPages(pages, *synonymList_);

    // In the order of the wizard's page numbers.
    wizardPages_->addWidget(pages.welcomeActions);
    wizardPages_->addWidget(pages.swap);
    wizardPages_->addWidget(
        TitledPage("stsSynonymManager", "Synonym Manager", pages.synonymManager, wizardPages_));
    wizardPages_->addWidget(pages.replacementLevel);
    wizardPages_->addWidget(
        TitledPage("stsKeywordsToIgnore", "Keywords to Ignore", keywordsPage_, wizardPages_));
    wizardPages_->addWidget(pages.insertionHeaders);
    wizardPages_->addWidget(pages.insertionTextBlocks);
    wizardPages_->addWidget(finishPage_);
    WirePages();
    // Connected only after the pages were added: the first widget put into an empty stack becomes
    // current and emits currentChanged, and the handler would then use Back and Next, which
    // BuildWizardButtons has yet to create.
    connect(wizardPages_, &QStackedWidget::currentChanged, this, [this] { onWizardPageChanged(); });
    layout->addWidget(wizardPages_, 1);

    layout->addWidget(BuildWizardButtons());
    linkBar_ = new LinkBar(page);
    layout->addWidget(linkBar_);
    return page;
}

QWidget* MainWindow::BuildToolBar() {
    toolBar_ = new MainToolBar(this);
    connect(toolBar_, &MainToolBar::loadClicked, this, [this] { onLoadClicked(); });
    connect(toolBar_, &MainToolBar::saveClicked, this, [this] { onSaveClicked(); });
    connect(toolBar_, &MainToolBar::newsClicked, this, [this] { onNewsClicked(); });
    connect(toolBar_, &MainToolBar::updateClicked, this, [this] { onUpdateClicked(); });
    return toolBar_;
}

QWidget* MainWindow::BuildBanner() {
    bannerPanel_ = Bar("panBanner", 65, this);
    // The two pictures lie on top of each other and are centred by hand (CentreBannerPictures),
    // since a picture larger than the bar may stand out on both sides.
    bannerPicture_ = Named(new QLabel(bannerPanel_), "imgBanner");
    bannerMovie_ = Named(new QLabel(bannerPanel_), "gifBanner");
    bannerPicture_->setAccessibleName(QStringLiteral("Banner"));
    bannerMovie_->setAccessibleName(QStringLiteral("Banner"));
    bannerPicture_->resize(468, 60);
    bannerMovie_->setGeometry(bannerPicture_->geometry());
    // The pictures are in no layout, so nothing would move them when the bar changes size;
    // eventFilter does it.
    bannerPanel_->installEventFilter(this);
    return bannerPanel_;
}

QWidget* MainWindow::BuildWizardButtons() {
    wizardButtons_ = Bar("panWizard", 37, this);
    auto* layout = new QHBoxLayout(wizardButtons_);
    layout->setContentsMargins(8, 4, 8, 4);
    backButton_ = Named(new QPushButton(QStringLiteral("&Back"), wizardButtons_), "btnBack");
    nextButton_ = Named(new QPushButton(QStringLiteral("&Next"), wizardButtons_), "btnNext");
    requestStatus_ = new RequestStatus(wizardButtons_);
    connect(requestStatus_, &RequestStatus::cancelClicked, this,
            [this](WorkKind kind) { onCancelRequestClicked(kind); });
    layout->addWidget(requestStatus_);
    layout->addStretch(1);
    layout->addWidget(backButton_);
    layout->addWidget(nextButton_);
    connect(backButton_, &QPushButton::clicked, this, [this] { onBackClicked(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { onNextClicked(); });
    return wizardButtons_;
}

void MainWindow::WirePages() {
    WelcomeActionsPage* first = Pages().welcomeActions;
    connect(first, &WelcomeActionsPage::browseInputClicked, this,
            [this] { onBrowseInputClicked(); });
    connect(first, &WelcomeActionsPage::browseOutputClicked, this,
            [this] { onBrowseOutputClicked(); });
    connect(first, &WelcomeActionsPage::inputFolderLeft, this, [this] { ScanTypedInputFolder(); });
    connect(first, &WelcomeActionsPage::actionNoteWanted, this,
            [this](bool withNotePrefix) { SetActionNote(withNotePrefix); });
    connect(finishPage_, &FinishPage::processClicked, this, [this] { onProcessClicked(); });
    connect(finishPage_, &FinishPage::stopClicked, this, [this] { onStopClicked(); });
}

// Each list has its own Guarded call, so a failure with the synonyms is reported and the ignored
// keywords are still loaded. Both pages are refreshed in either case.
void MainWindow::LoadWordListsAtStart(const std::string& brandedSynonymList) {
    // Missing files are empty lists; a file that exists but cannot be read is reported.
    Guarded([&] { synonymList_->StartupLoad(brandedSynonymList); });
    Pages().synonymManager->ShowCurrentList();
    Guarded([&] { ignoreList_->StartupLoad(); });
    keywordsPage_->ShowKeywords();
}

// ---------------------------------------------------------------------------------------------
// Welcome page, timer, showing and closing

void MainWindow::SetWelcomeHtml(const std::string& html) {
    // The bytes are kept beside the page because their being empty or not decides two things
    // later: whether showEvent offers the welcome page, and whether leaving that page starts the
    // news timer.
    welcomeHtml_ = html;
    welcomePage_->SetHtml(BytesToDisplay(html));
}

void MainWindow::LeaveWelcomePage() {
    outerPages_->setCurrentWidget(mainPage_);
    if (!welcomeHtml_.empty()) {
        StartNewsTimer();
    }
}

void MainWindow::StartNewsTimer() {
    // The tick asks outside servers, so it runs at most once and only where allowed.
    if (newsTimerStarted_ || !options_.timerAllowed) {
        return;
    }
    newsTimerStarted_ = true;
    newsTimer_->start();
}

void MainWindow::onNewsTimer() {
    newsTimer_->stop();
    RunRequest(WorkKind::StartupCheck, [this] { services_->CheckNewsAndUpdates(); });
}

void MainWindow::RunRequest(WorkKind kind, std::function<void()> request) {
    Guarded([&] {
        if (Refuse(kind)) {
            return;
        }
        WorkThread*& thread = requestThreads_[kind];
        if (thread == nullptr) {
            thread = new WorkThread(this);
        }
        auto underWay = std::make_unique<WorkUnderWay::Scope>(work_, kind);
        const bool started =
            thread->Start([this, kind, thread, request = std::move(request)](std::stop_token) {
                const std::optional<std::string> error = FailureOf(request);
                thread->Post([this, kind, error] { onRequestEnded(kind, error); });
            });
        if (!started) {
            throw std::runtime_error(
                "The request could not be started: the system has no thread to spare.");
        }
        requestsUnderWay_[kind] = std::move(underWay);
    });
}

void MainWindow::onRequestEnded(WorkKind kind, const std::optional<std::string>& error) {
    requestThreads_[kind]->Join();
    requestsUnderWay_[kind].reset();
    if (error) {
        Messages().Error(*error);
    }
    emit requestEnded();
}

void MainWindow::WorkChanged() {
    // A news window opened by a request is no wait: the line shows only while bytes are due.
    const bool due = http_ && http_->activeRequests() > 0;
    std::vector<WorkKind> waiting;
    if (due) {
        for (const WorkKind kind : work_.UnderWay()) {
            if (IsRequest(kind)) {
                waiting.push_back(kind);
            }
        }
    }
    requestStatus_->ShowWaiting(waiting);
    if (closeAfterWork_ && !work_.Any()) {
        QTimer::singleShot(0, this, [this] { close(); });
    }
    emit workChanged();
}

void MainWindow::onCancelRequestClicked(WorkKind kind) {
    // Each Cancel ends the request of its own line; the others go on waiting.
    switch (kind) {
        case WorkKind::StartupCheck:
            services_->CancelStartupCheck();
            break;
        case WorkKind::NewsRequest:
            services_->CancelNewsList();
            break;
        case WorkKind::UpdateCheck:
            services_->CancelUpdateCheck();
            break;
        default:
            break;
    }
}

void MainWindow::CreatePublisherServices() {
    http_ = std::make_unique<HttpClient>();
    http_->SetReadTimeout(options_.httpReadTimeout);
    // The waiting line shows while bytes are due.
    http_->SetActivityCallback([this](int) { gui_->Post([this] { WorkChanged(); }); });
    lastNewsIdStore_ = std::make_unique<BrandingLastNewsIdStore>(options_.appFolder);
    PublisherServices::Callbacks callbacks;
    // Called on the requests' threads: each shows on the GUI thread.
    callbacks.showNewsHint = [this](const std::string& text) {
        gui_->Post([this, text] { ShowNewsHint(text); });
    };
    callbacks.showNewsWindow = [this] {
        gui_->Call([this] {
            NewsWindow news(*services_, this);
            // A link in a news text opens like the window's other links (web and mail only).
            news.SetLinkHandler(
                [this](const std::string& address) { brandingDisplay_->OpenLink(address); });
            Modal().Run(news);
        });
    };
    callbacks.closeMainWindow = [this] { gui_->Post([this] { close(); }); };
    services_ = std::make_unique<PublisherServices>(
        options_.appFolder, brandingDisplay_->Info(), *http_, *threadMessages_, *threadLauncher_,
        *lastNewsIdStore_, std::move(callbacks), options_.updateBaseUrl);
}

// The hint is made on first use and then used again; as a child of the window it is deleted with
// it.
void MainWindow::ShowNewsHint(const std::string& text) {
    if (newsHint_ == nullptr) {
        newsHint_ = new NewsHint(this);
    }
    newsHint_->ShowAt(toolBar_->NewsButton(), MultiLineBytesToDisplay(text));
}

void MainWindow::onNewsClicked() {
    RunRequest(WorkKind::NewsRequest, [this] { services_->ShowNewsList(); });
}

void MainWindow::onUpdateClicked() {
    if (services_->liveUpdate().checking()) {
        // The start-up check's own update check is waiting.
        Messages().Warning(UnderWayMessage(WorkKind::UpdateCheck));
        return;
    }
    RunRequest(WorkKind::UpdateCheck, [this] {
        if (!services_->CheckForUpdates(false)) {
            // The start-up check's own update check began after the test above.
            threadMessages_->Warning(UnderWayMessage(WorkKind::UpdateCheck));
        }
    });
}

// The set-up below is done on the first show only. A window hidden and shown again would otherwise
// be moved back to the middle and thrown back to the first wizard page.
void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (firstShowDone_) {
        return;
    }
    firstShowDone_ = true;
    ShowWizardPage(kPageWelcomeActions);
    if (welcomeHtml_.empty()) {
        outerPages_->removeWidget(welcomePage_);
        // removeWidget neither deletes the page nor changes its parent, so it is hidden to keep it
        // from lying over the main page.
        welcomePage_->hide();
        outerPages_->setCurrentWidget(mainPage_);
    } else {
        outerPages_->setCurrentWidget(welcomePage_);
        welcomePage_->FocusLeaveButton();
    }
    CentreBannerPictures();
    // Only a window of its own is centred; a child's position counts from its parent, not from the
    // screen.
    if (parentWidget() == nullptr) {
        CentreOnScreen(*this);
    }
}

// The filter only watches: the resize is passed on and still reaches the bar.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == bannerPanel_ && event->type() == QEvent::Resize) {
        CentreBannerPictures();
    }
    return QWidget::eventFilter(watched, event);
}

// At a bar width of 796 the 468 by 60 picture gets left = 398 - 234 = 164 and, in the 65 high bar,
// top = 32 - 30 = 2. A picture 900 wide gets left = 398 - 450 = -52 and so loses 52 pixels on each
// side.
void MainWindow::CentreBannerPictures() {
    // Integer halves rounded toward zero: a picture wider than the bar stands out on both sides.
    for (QLabel* picture : {bannerPicture_, bannerMovie_}) {
        const int left = bannerPanel_->width() / 2 - picture->width() / 2;
        const int top = bannerPanel_->height() / 2 - picture->height() / 2;
        picture->move(left, top);
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (work_.Any()) {
        // The work runs inside handlers further up the stack: stop it and close once the last
        // has returned (WorkChanged).
        closeAfterWork_ = true;
        if (currentRun_ != nullptr) {
            currentRun_->StopRequested = true;
        }
        scanThread_->RequestStop();
        http_->Close();
        event->ignore();
        return;
    }
    // Ends any request still waiting (a nested one from a modal window) and keeps new ones
    // from starting.
    http_->Close();
    newsTimer_->stop();
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Wizard

WizardActions MainWindow::CurrentActions() const {
    return Pages().welcomeActions->Actions();
}

// setCurrentIndex emits currentChanged only if the page really changes. The direct call sets the
// buttons also when the page was current already, as at the start; after a real change the handler
// runs twice, which does no harm because it only sets states.
void MainWindow::ShowWizardPage(int page) {
    wizardPages_->setCurrentIndex(page);
    onWizardPageChanged();
}

void MainWindow::onWizardPageChanged() {
    const int page = wizardPages_->currentIndex();
    backButton_->setEnabled(BackEnabledOn(page));
    nextButton_->setEnabled(NextEnabledOn(page));
    if (page == kPageFinish) {
        // Next, which had the focus, is off here: without this the focus would fall on the
        // next control in the chain, a link, and the user's next Space would open it.
        finishPage_->FocusProcessButton();
    }
}

void MainWindow::onNextClicked() {
    const int page = wizardPages_->currentIndex();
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
        // Leaving the field scans it, but Next may come without that (a key that clicks it).
        ScanTypedInputFolder();
    }
    ShowWizardPage(NextWizardPage(page, CurrentActions()));
}

void MainWindow::onBackClicked() {
    ShowWizardPage(BackWizardPage(wizardPages_->currentIndex(), CurrentActions()));
}

void MainWindow::SetActionNote(bool withNotePrefix) {
    // Without a note the status line keeps its earlier text.
    if (const auto note = ActionNote(CurrentActions(), withNotePrefix)) {
        finishPage_->ShowStatus(QString::fromUtf8(note->c_str()));
    }
}

// ---------------------------------------------------------------------------------------------
// First page

void MainWindow::onBrowseInputClicked() {
    Guarded([this] {
        // Asked before the dialog opens, so the user does not choose a folder for a scan that
        // cannot start.
        if (Refuse(WorkKind::Scan)) {
            return;
        }
        const auto folder = Dialogs().SelectFolder(this, Text(SettingsText::InputFolder));
        if (!folder) {
            return;
        }
        // Set before the scan, so the field keeps the chosen folder even when the scan fails.
        SetText(SettingsText::InputFolder, *folder);
        std::error_code error;
        if (std::filesystem::is_directory(*folder, error)) {
            ScanInputFolder(*folder);
        }
    });
}

void MainWindow::onBrowseOutputClicked() {
    Guarded([this] {
        const auto folder = Dialogs().SelectFolder(this, Text(SettingsText::OutputFolder));
        if (folder) {
            SetText(SettingsText::OutputFolder, *folder);
        }
    });
}

void MainWindow::ScanTypedInputFolder() {
    const std::string folder = Text(SettingsText::InputFolder);
    std::error_code error;
    if (folder == listedFolder_ || !std::filesystem::is_directory(folder, error)) {
        return;
    }
    Guarded([&] {
        if (!Refuse(WorkKind::Scan)) {
            ScanInputFolder(folder);
        }
    });
}

void MainWindow::ScanInputFolder(const std::string& folder) {
    listedFolder_ = folder;
    Pages().welcomeActions->Articles().Clear();
    ScanFolderIntoList(folder);
}

void MainWindow::ScanFolderIntoList(const std::string& folder) {
    // A settings load scans as part of its own work.
    std::unique_ptr<WorkUnderWay::Scope> underWay;
    if (!loadUnderWay_) {
        underWay = std::make_unique<WorkUnderWay::Scope>(work_, WorkKind::Scan);
    }
    SourceArticleModel& articles = Pages().welcomeActions->Articles();
    const bool started = scanThread_->Start([this, &articles, folder](std::stop_token stop) {
        auto observer = std::make_shared<WindowScanObserver>(articles, stop);
        // An unreadable file ends the scan; the rows found before it stay.
        const std::optional<std::string> error =
            FailureOf([&] { ScanArticleFolder(folder, *observer); });
        scanThread_->Post([this, observer, error] {
            observer->Flush();
            onScanEnded(error);
        });
    });
    if (!started) {
        throw std::runtime_error(
            "The folder could not be read: the system has no thread to spare.");
    }
    scanning_ = true;
    scanUnderWay_ = std::move(underWay);
}

void MainWindow::onScanEnded(const std::optional<std::string>& error) {
    scanThread_->Join();
    Pages().welcomeActions->Articles().FlushPendingRows();
    scanning_ = false;
    scanUnderWay_.reset();
    if (loadUnderWay_) {
        loadScanError_ = error;
        FinishSettingsLoadWhenDone();
    } else if (error) {
        Messages().Error(*error);
    }
    emit scanEnded();
}

// ---------------------------------------------------------------------------------------------
// Run

void MainWindow::onProcessClicked() {
    Guarded([this] {
        if (Refuse(WorkKind::Run)) {
            return;
        }
        // A run takes the list in force when it starts: not one half switched.
        if (Pages().synonymManager->Switching()) {
            Messages().Warning(*Pages().synonymManager->SwitchRefusal());
            return;
        }
        // One snapshot: options changed while the run goes on apply to the next run.
        const JobSettings settings = CurrentJobSettings();
        const std::vector<SourceArticle> articles = SourceArticles();
        RunOutcome started;
        started.outputFolder = settings.OutputFolder;
        for (const SourceArticle& article : articles) {
            if (article.Checked) {
                started.sources.push_back(article.FullPath);
            }
        }
        finishPage_->Uniqueness().Clear();
        runObserver_->BeginRun();
        auto context = std::make_unique<RunContext>(*runObserver_, options_.appFolder.User);
        RunContext& run = *context;
        run.ClearStopBeforeRun();  // a Stop from now on reaches the run, however soon
        auto underWay = std::make_unique<WorkUnderWay::Scope>(work_, WorkKind::Run);
        const bool threadStarted =
            runThread_->Start([this, &run, settings, articles,
                               outcome = std::move(started)](std::stop_token) mutable {
                outcome.error =
                    FailureOf([&] { outcome.newest = RunJob(settings, articles, run); });
                runThread_->Post([this, outcome = std::move(outcome)]() mutable {
                    onRunEnded(std::move(outcome));
                });
            });
        if (!threadStarted) {
            throw std::runtime_error(
                "The run could not be started: the system has no thread to spare.");
        }
        currentRun_ = std::move(context);
        runUnderWay_ = std::move(underWay);
    });
}

void MainWindow::onRunEnded(RunOutcome outcome) {
    runThread_->Join();
    const bool stopped = currentRun_->Stopped();
    if (outcome.error) {
        // The box goes away; the log keeps what ended the run beside the rest of it.
        currentRun_->AddLogLine(": Process failed: " + *outcome.error);
    }
    runObserver_->Flush();
    runObserver_->EndRun(outcome.error ? RunEnd::Failed
                         : stopped     ? RunEnd::Stopped
                                       : RunEnd::Completed);
    currentRun_.reset();
    runUnderWay_.reset();
    if (outcome.error) {
        Messages().Error(*outcome.error);
    } else {
        // Worked out beside the window: Stop, Back and closing stay at hand meanwhile. After a
        // Stop it tells of what was written up to it.
        Guarded([&] {
            finishPage_->Uniqueness().Measure(outcome.newest, outcome.sources, outcome.outputFolder,
                                              Launcher(), Messages());
        });
    }
    emit runEnded();
}

void MainWindow::onStopClicked() {
    if (currentRun_ != nullptr) {
        currentRun_->StopRequested = true;
    }
}

// ---------------------------------------------------------------------------------------------
// Settings files

void MainWindow::onLoadClicked() {
    Guarded([this] {
        if (Refuse(WorkKind::SettingsLoad)) {
            return;
        }
        // A settings file names its synonym list: loading it would switch the list under way.
        if (const auto refusal = Pages().synonymManager->SwitchRefusal()) {
            Messages().Warning(*refusal);
            return;
        }
        const auto path = Dialogs().OpenFile(this, "Settings files (*.set)|*.set", std::string());
        if (!path) {
            return;
        }
        loadUnderWay_ = std::make_unique<WorkUnderWay::Scope>(work_, WorkKind::SettingsLoad);
        loadError_ = FailureOf([&] {
            if (!LoadSettingsFile(*path, *this)) {
                // The file went away after it was chosen: that is no success.
                throw FileError::FromErrno(*path, "open", ENOENT);
            }
        });
        // The folder and the list it names are read beside the window; the load ends with
        // the later of the two.
        if (loadListToSwitch_) {
            const std::string list = *std::exchange(loadListToSwitch_, std::nullopt);
            loadSwitchingList_ = true;
            Pages().synonymManager->SwitchSynonymListBeside(
                list, [this](const std::optional<std::string>& error) {
                    loadSwitchingList_ = false;
                    loadListError_ = error;
                    FinishSettingsLoadWhenDone();
                });
        }
        FinishSettingsLoadWhenDone();
    });
}

void MainWindow::SwitchSynonymList(const std::string& path) {
    if (!loadUnderWay_) {
        WizardSettingsTarget::SwitchSynonymList(path);
        return;
    }
    Pages().synonymManager->SynonymListEdit().SetBytes(path);
    loadListToSwitch_ = path;
}

void MainWindow::FinishSettingsLoadWhenDone() {
    if (!loadUnderWay_ || scanning_ || loadSwitchingList_) {
        return;
    }
    const std::optional<std::string> scanError = std::exchange(loadScanError_, std::nullopt);
    if (const std::optional<std::string> listError = std::exchange(loadListError_, std::nullopt);
        listError && !loadError_) {
        loadError_ = listError;
    }
    FinishSettingsLoad(scanError);
}

void MainWindow::FinishSettingsLoad(const std::optional<std::string>& scanError) {
    loadUnderWay_.reset();
    const std::optional<std::string> loadError = std::move(loadError_);
    loadError_.reset();
    if (closeAfterWork_) {
        // Closing stopped the load's scan: the list is half read, no success, and the window
        // that would say so is going.
        return;
    }
    if (scanError) {
        Messages().Error(*scanError);
    } else if (loadError) {
        Messages().Error(*loadError);
    } else {
        Messages().Information("Configuration loaded successfully!");
    }
}

void MainWindow::onSaveClicked() {
    Guarded([this] {
        auto path = Dialogs().SaveFile(this, "Settings files (*.set)|*.set");
        if (!path) {
            return;
        }
        // The Load dialog lists only .set files: a name typed without one would be lost there.
        if (std::filesystem::path(*path).extension().empty()) {
            *path += ".set";
        }
        SaveSettingsFile(*path, *this);
        Messages().Information("Configuration saved successfully!");
    });
}

// True means the work must not start. The user has then been warned already, so callers just
// return.
bool MainWindow::Refuse(WorkKind kind) {
    const auto refusal = work_.Refusal(kind);
    if (refusal) {
        Messages().Warning(*refusal);
    }
    return refusal.has_value();
}

void MainWindow::Guarded(const std::function<void()>& body) {
    if (const std::optional<std::string> failure = FailureOf(body)) {
        Messages().Error(*failure);
    }
}

}  // namespace pf
