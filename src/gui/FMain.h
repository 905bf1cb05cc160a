#pragma once

// The main window: the welcome page, the tool bar, the banner, the wizard with its eight pages
// and the link bar. It holds the options of a run in its controls and runs the jobs, scans and
// settings files inside its own handlers, servicing its events while they work.

#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/FileDialogs.h"
#include "gui/ModalRunner.h"
#include "gui/WindowObservers.h"
#include "gui/WizardFlow.h"
#include "common/ProgramLauncher.h"
#include "common/UserMessages.h"
#include "config/SettingsTarget.h"
#include "engine/JobSettings.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QSpinBox;
class QStackedWidget;
class QTextBrowser;
class QTimer;
class QToolButton;
class QTreeView;
class QFrame;

namespace pf {

class BrandingDisplay;
class ByteLineEdit;
class ByteMemo;
class IgnoreList;
class HttpClient;
class KeywordsPage;
class LastNewsIdStore;
class NewsHint;
class PublisherServices;
class SynonymList;
class SynonymManagerPage;
class RunContext;
class SourceArticleModel;

// What the window is given instead of reaching for the machine itself, so tests and trial runs
// use a temporary folder, never contact an outside host and answer every modal window.
struct MainWindowOptions {
    std::filesystem::path appFolder;
    // Empty: no update server is configured.
    std::string updateBaseUrl;
    // Whether Timer1 may be enabled (its tick asks the news and update servers).
    bool timerAllowed = true;
    // Any left empty gets the real Qt implementation.
    std::shared_ptr<UserMessages> messages;
    std::shared_ptr<FileDialogs> fileDialogs;
    std::shared_ptr<ModalRunner> modalRunner;
    std::shared_ptr<ProgramLauncher> launcher;
};

class TfrmMain : public QWidget, public SettingsTarget {
    Q_OBJECT
public:
    explicit TfrmMain(MainWindowOptions options, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // SettingsTarget: the settings files load into and save from the controls.
    std::string Text(SettingsText which) const override;
    void SetText(SettingsText which, const std::string& value) override;
    void ScanInputFolder(const std::string& folder) override;
    bool CheckBox(SettingsCheckBox which) const override;
    void SetCheckBox(SettingsCheckBox which, bool checked) override;
    bool LevelRadio(int level) const override;
    void SetLevelRadio(int level, bool checked) override;
    int Count(SettingsCount which) const override;
    void SetCount(SettingsCount which, int value) override;
    void SwitchSynonymList(const std::string& path) override;

    // The options of a run as the controls hold them now.
    JobSettings CurrentJobSettings() const;
    // The source article list, with its check marks, in list order.
    const std::vector<SourceArticle>& SourceArticles() const;

    const std::filesystem::path& AppFolder() const { return options_.appFolder; }
    const std::string& SynonymListPath() const;
    const std::string& UpdateBaseUrl() const { return options_.updateBaseUrl; }
    UserMessages& Messages() { return *options_.messages; }
    FileDialogs& Dialogs() { return *options_.fileDialogs; }
    ModalRunner& Modal() { return *options_.modalRunner; }
    ProgramLauncher& Launcher() { return *options_.launcher; }
    QTimer* Timer1() const { return timer1_; }
    BrandingDisplay* Branding() const { return brandingDisplay_; }

    // True while a run, a folder scan, a settings load or an HTTP request is under way: they
    // service the window's events, so a second start must be refused.
    bool LongWorkUnderWay() const { return longWork_ != LongWork::None; }
    // The run in progress, or nullptr.
    RunContext* CurrentRun() const { return currentRun_; }

    // The news check, the news button and the update check, and the HTTP client they share.
    PublisherServices& Services() { return *services_; }
    HttpClient& Http() { return *http_; }

    // bsSkinButton1Click: leaves the welcome page for the main page.
    void LeaveWelcomePage();
    // Loads the welcome page's HTML; an empty text removes the welcome page when the window is
    // first shown. Call before showing the window.
    void SetWelcomeHtml(const std::string& html);
    // Enables Timer1 once, when the options allow it.
    void EnableTimer1();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class LongWork { None, Run, Scan, Load, Request };
    class LongWorkScope;

    void BuildWindow();
    QWidget* BuildWelcomePage();
    QWidget* BuildMainPage();
    QWidget* BuildToolBar();
    QWidget* BuildBanner();
    QWidget* BuildWizardButtons();
    QWidget* BuildLinkBar();
    QWidget* BuildWelcomeActionsPage();
    QWidget* BuildSwapPage();
    QWidget* BuildSynonymManagerPage();
    QWidget* BuildReplacementLevelPage();
    QWidget* BuildKeywordsToIgnorePage();
    QWidget* BuildInsertionHeadersPage();
    QWidget* BuildInsertionTextBlocksPage();
    QWidget* BuildFinishPage();
    void LoadWordListsAtStart(const std::string& brandedSynonymList);

    // Wizard.
    void btnNextClick();
    void btnBackClick();
    void ShowWizardPage(int page);
    void pgcMainChange();
    WizardActions CurrentActions() const;

    // Click reactions, run by a click and whenever the program sets the box.
    void chkSwapClick();
    void chkSynonymClick();
    void chkInsertClick();
    void chkInsertHeaderClick();
    void chkMiddleClick();
    void chkFooterClick();
    void SetActionNote(bool withNotePrefix);

    // First page.
    void btnBrowseInputClick();
    void btnBrowseOutputClick();
    void bsSkinButton3Click();
    void bsSkinButton4Click();
    void ScanFolderIntoList(const std::string& folder);

    // Run.
    void btnFinishClick();
    void bsSkinButton5Click();

    // Settings files.
    void btnLoadClick();
    void btnSaveClick();

    void Timer1Timer();
    void CreatePublisherServices();
    // Announces a news item at the news button.
    void ShowNewsHint(const std::string& text);
    void btnNewsClick();
    void btnUpdateClick();
    void FormResize();
    bool RefuseIfBusy();
    // Runs a handler's body; shows any error it throws instead of letting it leave the handler.
    void Guarded(const std::function<void()>& body);
    QCheckBox* CheckBoxFor(SettingsCheckBox which) const;
    ByteMemo* MemoFor(SettingsText which) const;
    QSpinBox* SpinFor(SettingsCount which) const;
    void CentreOnScreen();

    MainWindowOptions options_;
    std::unique_ptr<SynonymList> synonymList_;
    std::unique_ptr<IgnoreList> ignoreList_;
    std::string welcomeHtml_;
    bool firstShowDone_ = false;
    bool timer1Enabled_ = false;
    bool closeAfterWork_ = false;
    bool scanCancelRequested_ = false;
    LongWork longWork_ = LongWork::None;
    RunContext* currentRun_ = nullptr;
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<LastNewsIdStore> lastNewsIdStore_;
    std::unique_ptr<PublisherServices> services_;
    NewsHint* newsHint_ = nullptr;
    UiServicer servicer_;
    RunGauge gauge_;

    // Controls, by their names.
    QStackedWidget* pgcPrinc = nullptr;
    QWidget* stsWelcome = nullptr;
    QWidget* stsMain = nullptr;
    QTextBrowser* prfWelcome = nullptr;
    QPushButton* bsSkinButton1 = nullptr;
    QFrame* bsSkinPanel1 = nullptr;
    QPushButton* btnLoad = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnMakeMoney = nullptr;
    QPushButton* btnAbout = nullptr;
    QToolButton* btnNews = nullptr;
    QToolButton* btnUpdate = nullptr;
    QToolButton* btnHelp = nullptr;
    QFrame* panBanner = nullptr;
    QLabel* imgBanner = nullptr;
    QLabel* gifBanner = nullptr;
    QStackedWidget* pgcMain = nullptr;
    QFrame* panWizard = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QFrame* panLinks = nullptr;
    QLabel* lblLink1URL = nullptr;
    QLabel* lblLink2URL = nullptr;

    ByteLineEdit* edtInputFolder = nullptr;
    ByteLineEdit* edtOutputFolder = nullptr;
    QPushButton* btnInput = nullptr;
    QPushButton* btnOutput = nullptr;
    QTreeView* lvwItems = nullptr;
    SourceArticleModel* articleModel_ = nullptr;
    QPushButton* bsSkinButton3 = nullptr;
    QPushButton* bsSkinButton4 = nullptr;
    QCheckBox* chkSwap = nullptr;
    QCheckBox* chkSynonym = nullptr;
    QCheckBox* chkInsert = nullptr;

    ByteLineEdit* edtKeyword = nullptr;
    QSpinBox* speNumParag = nullptr;
    QSpinBox* speNumArt = nullptr;

    QWidget* stsSynonymManager = nullptr;
    QWidget* stsKeywordsToIgnore = nullptr;
    SynonymManagerPage* synonymPage_ = nullptr;
    KeywordsPage* keywordsPage_ = nullptr;
    BrandingDisplay* brandingDisplay_ = nullptr;

    std::array<QRadioButton*, 6> rbtPerc{};
    QButtonGroup* levelGroup_ = nullptr;
    QSpinBox* edtCopies = nullptr;

    QCheckBox* chkInsertHeader = nullptr;
    QCheckBox* chkPlaceHeader = nullptr;
    QCheckBox* chkMiddle = nullptr;
    QCheckBox* chkFooter = nullptr;
    ByteMemo* memHeader = nullptr;
    ByteMemo* memMiddle = nullptr;
    ByteMemo* memFooter = nullptr;
    std::array<ByteMemo*, 5> memTB{};

    QLabel* lblStatus = nullptr;
    QPushButton* btnFinish = nullptr;
    QPlainTextEdit* memLog = nullptr;
    QProgressBar* bsSkinGauge1 = nullptr;
    QPushButton* bsSkinButton5 = nullptr;

    QTimer* timer1_ = nullptr;
    std::unique_ptr<WindowRunObserver> runObserver_;
};

}  // namespace pf
