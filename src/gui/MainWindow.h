#pragma once

// The main window: the frame around the welcome page and the wizard (the tool bar, the banner,
// the wizard buttons and the link bar), the page flow, and the wiring of the pages to the
// runs, scans, settings files and publisher services. Each page lives in its own class.

#include <QWidget>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/AppFolder.h"
#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "gui/FileDialogs.h"
#include "gui/GuiThreadCalls.h"
#include "gui/ModalRunner.h"
#include "gui/WindowObservers.h"
#include "gui/WizardFlow.h"
#include "gui/WizardSettingsTarget.h"
#include "gui/WorkThread.h"
#include "gui/WorkUnderWay.h"

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace pf {

class BrandingDisplay;
class FinishPage;
class HttpClient;
class IgnoreList;
class KeywordsPage;
class LastNewsIdStore;
class LinkBar;
class MainToolBar;
class NewsHint;
class PublisherServices;
class RequestStatus;
class RunContext;
class SynonymList;
class WelcomePage;

// What the window is given instead of reaching for the machine itself, so tests and trial runs
// use a temporary folder, never contact an outside host and answer every modal window.
struct MainWindowOptions {
    // Where the program's own files are read and written (see common/AppFolder.h).
    AppFolders appFolder;
    // Empty: no update server is configured.
    std::string updateBaseUrl;
    // Whether the news timer may be started (its tick asks the news and update servers).
    bool timerAllowed = true;
    // Whether the English dictionary can be used; unset: whether WordNet is installed.
    std::optional<bool> wordNetInstalled;
    // How long a request may receive nothing before it fails.
    std::chrono::milliseconds httpReadTimeout{60000};
    // Any left empty gets the real Qt implementation.
    std::shared_ptr<UserMessages> messages;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<ModalRunner> modalRunner;
    std::shared_ptr<ProgramLauncher> launcher;
};

// The settings files load into and save from the pages' controls (WizardSettingsTarget).
class MainWindow : public QWidget, public WizardSettingsTarget {
    Q_OBJECT
public:
    explicit MainWindow(MainWindowOptions options, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Clears the source article list and scans the folder into it.
    void ScanInputFolder(const std::string& folder) override;

    const AppFolders& AppFolder() const { return options_.appFolder; }
    const std::string& UpdateBaseUrl() const { return options_.updateBaseUrl; }
    UserMessages& Messages() { return *options_.messages; }
    FileDialogs& Dialogs() { return *options_.fileDialogs; }
    ModalRunner& Modal() { return *options_.modalRunner; }
    ProgramLauncher& Launcher() { return *options_.launcher; }
    QTimer* NewsTimer() const { return newsTimer_; }
    BrandingDisplay* Branding() const { return brandingDisplay_; }

    // True while a run, a folder scan, a settings load or a request is under way.
    bool LongWorkUnderWay() const { return work_.Any(); }
    // A load reads the list it names beside the window; otherwise the list switches at once.
    void SwitchSynonymList(const std::string& path) override;
    const WorkUnderWay& Work() const { return work_; }
    // The run in progress, or nullptr.
    RunContext* CurrentRun() const { return currentRun_.get(); }

    // The news check, the news button and the update check, and the HTTP client they share.
    PublisherServices& Services() { return *services_; }
    HttpClient& Http() { return *http_; }

    // What the welcome page's leave button does: leaves the welcome page for the main page.
    void LeaveWelcomePage();
    // Loads the welcome page's HTML; an empty text removes the welcome page when the window is
    // first shown. Call before showing the window.
    void SetWelcomeHtml(const std::string& html);
    // Starts the news timer once, when the options allow it.
    void StartNewsTimer();

signals:
    // A run has ended, however it ended, and the window shows all it reported.
    void runEnded();
    // A request (the start-up check, the news button, the update check) has ended, and what it
    // had to show has been shown.
    void requestEnded();
    // The work under way or the number of waiting requests has changed.
    void workChanged();
    // A folder scan has ended and its rows are in the list.
    void scanEnded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    QWidget* BuildMainPage();
    QWidget* BuildToolBar();
    QWidget* BuildBanner();
    QWidget* BuildWizardButtons();
    void WirePages();
    void LoadWordListsAtStart(const std::string& brandedSynonymList);

    // Wizard.
    void onNextClicked();
    void onBackClicked();
    void ShowWizardPage(int page);
    void onWizardPageChanged();
    WizardActions CurrentActions() const;

    // The last page's note on the chosen actions.
    void SetActionNote(bool withNotePrefix);

    // First page.
    void onBrowseInputClicked();
    void onBrowseOutputClicked();
    // A folder typed into the input field is read into the list, so the list (and the run)
    // always has the articles of the folder the field names.
    void ScanTypedInputFolder();
    void ScanFolderIntoList(const std::string& folder);
    void onScanEnded(const std::optional<std::string>& error);

    // Run.
    void onProcessClicked();
    void onStopClicked();
    // Back on the GUI thread once the run's thread is done: newest as RunJob returned it, or
    // the message of the error that ended the run.
    struct RunOutcome {
        std::vector<std::string> newest;
        std::optional<std::string> error;
        std::vector<std::string> sources;
        std::string outputFolder;
    };
    void onRunEnded(RunOutcome outcome);

    // Settings files.
    void onLoadClicked();
    // The load's last word, once the scan and the list switch it started (if any) have ended.
    void FinishSettingsLoadWhenDone();
    void FinishSettingsLoad(const std::optional<std::string>& scanError);
    void onSaveClicked();

    void onNewsTimer();
    void CreatePublisherServices();
    // Announces a news item at the news button.
    void ShowNewsHint(const std::string& text);
    void onNewsClicked();
    void onUpdateClicked();
    void onCancelRequestClicked(WorkKind kind);
    void CentreBannerPictures();
    // Shows why kind may not start now and returns true, or returns false.
    bool Refuse(WorkKind kind);
    // Starts a request of kind on its thread beside the window; what it shows comes back to
    // the GUI thread.
    void RunRequest(WorkKind kind, std::function<void()> request);
    void onRequestEnded(WorkKind kind, const std::optional<std::string>& error);
    void WorkChanged();
    // Runs a handler's body; shows any error it throws instead of letting it leave the handler.
    void Guarded(const std::function<void()>& body);

    MainWindowOptions options_;
    std::unique_ptr<SynonymList> synonymList_;
    std::unique_ptr<IgnoreList> ignoreList_;
    std::string welcomeHtml_;
    bool firstShowDone_ = false;
    bool newsTimerStarted_ = false;
    bool closeAfterWork_ = false;
    // A settings load under way, and what it found wrong after it started a scan.
    std::unique_ptr<WorkUnderWay::Scope> loadUnderWay_;
    std::optional<std::string> loadError_;
    // The list the load names, read beside the window once the file is read; the load ends
    // when both it and the scan have ended.
    std::optional<std::string> loadListToSwitch_;
    bool loadSwitchingList_ = false;
    std::optional<std::string> loadListError_;
    std::optional<std::string> loadScanError_;
    std::unique_ptr<WorkUnderWay::Scope> scanUnderWay_;
    bool scanning_ = false;
    // The folder whose articles the list holds (the last one scanned).
    std::string listedFolder_;
    WorkUnderWay work_;
    std::unique_ptr<RunContext> currentRun_;
    std::unique_ptr<WorkUnderWay::Scope> runUnderWay_;
    // What the requests' threads show goes through these to the GUI thread.
    std::unique_ptr<GuiThreadCalls> gui_;
    std::unique_ptr<GuiThreadMessages> threadMessages_;
    std::unique_ptr<GuiThreadLauncher> threadLauncher_;
    // A thread for each kind of request, and the request under way of each kind.
    std::map<WorkKind, WorkThread*> requestThreads_;
    std::map<WorkKind, std::unique_ptr<WorkUnderWay::Scope>> requestsUnderWay_;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<LastNewsIdStore> lastNewsIdStore_;
    std::unique_ptr<PublisherServices> services_;
    NewsHint* newsHint_ = nullptr;

    // The frame's controls, by their names.
    QStackedWidget* outerPages_ = nullptr;
    WelcomePage* welcomePage_ = nullptr;
    QWidget* mainPage_ = nullptr;
    MainToolBar* toolBar_ = nullptr;
    RequestStatus* requestStatus_ = nullptr;
    QFrame* bannerPanel_ = nullptr;
    QLabel* bannerPicture_ = nullptr;
    QLabel* bannerMovie_ = nullptr;
    QStackedWidget* wizardPages_ = nullptr;
    QFrame* wizardButtons_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    LinkBar* linkBar_ = nullptr;

    // The wizard's pages beside those of the settings (Pages()).
    KeywordsPage* keywordsPage_ = nullptr;
    FinishPage* finishPage_ = nullptr;
    BrandingDisplay* brandingDisplay_ = nullptr;

    QTimer* newsTimer_ = nullptr;
    std::unique_ptr<WindowRunObserver> runObserver_;
    // Last: their threads end before what the work uses goes.
    WorkThread* runThread_ = nullptr;
    WorkThread* scanThread_ = nullptr;
};

}  // namespace pf
