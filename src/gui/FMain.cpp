/*
 * Builds the main window in code, joins it to the word lists, the branding and the publisher
 * services, and runs the wizard from choosing a folder to processing the articles. A scan, run,
 * settings load or request works inside a click or timer handler while events go on being served,
 * so LongWorkScope marks it in longWork_, RefuseIfBusy turns other work away and closeEvent puts
 * closing off until it is over. The window is also the target of the settings files, which reach
 * the controls through Text, SetText and their siblings, while CurrentJobSettings gathers the same
 * controls into one snapshot for a run.
 */
#include "gui/FMain.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cerrno>
#include <exception>

#include "gui/BrandingDisplay.h"
#include "gui/ByteTextWidgets.h"
#include "gui/KeywordsPage.h"
#include "gui/NewsHint.h"
#include "gui/QtPlatform.h"
#include "gui/QtText.h"
#include "gui/SourceArticleModel.h"
#include "gui/SynonymManagerPage.h"
#include "gui/WizardFlow.h"
#include "branding/Branding.h"
#include "common/FileError.h"
#include "config/SettingsFile.h"
#include "engine/ArticleScan.h"
#include "engine/RunContext.h"
#include "engine/RunJob.h"
#include "gui/FNews.h"
#include "services/HttpClient.h"
#include "services/PublisherServices.h"
#include "wordlists/IgnoreList.h"
#include "wordlists/SynonymList.h"

namespace pf {

namespace {

constexpr int kClientWidth = 796;
constexpr int kClientHeight = 656;

// The position is the level itself: it becomes the radio button's id and the ReplacementLevel of a
// run, so the order must not change.
const char* const kLevelCaptions[6] = {
    "Level 0 (No replacement)",
    "Level 1 (15%) (Recommended)",
    "Level 2 (30%)",
    "Level 3 (45%)",
    "Level 4 (60%)",
    "Level 5 (75%) (Not recommended. Need user intervention)",
};

QString Q(const char* text) {
    return QString::fromUtf8(text);
}

// Returns the widget so that making and naming it fit into one expression. The names matter at run
// time, because BrandingDisplay finds the widgets it changes by them.
template <typename W>
W* Named(W* widget, const char* name) {
    widget->setObjectName(Q(name));
    return widget;
}

QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    QFont font = label->font();
    font.setBold(true);
    // Scaled from the label's own font, so a heading stays larger than the text around it: 10
    // points become 11.5.
    font.setPointSizeF(font.pointSizeF() * 1.15);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

QLabel* BoldLabel(const char* text, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

// A label naming a control: a screen reader reads it as the control's name.
QLabel* LabelFor(const char* text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    label->setBuddy(control);
    // The colon is for the eye only: "Input Folder:" gives the accessible name "Input Folder".
    control->setAccessibleName(Q(text).remove(QLatin1Char(':')).trimmed());
    return label;
}

QSpinBox* CountSpin(const char* name, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    // The range is set first because setValue clamps to the range in force at that moment. It also
    // bounds the numbers that SetCount later brings in.
    spin->setRange(kMinCount, kMaxCount);
    spin->setValue(kMinCount);
    spin->setMinimumWidth(120);
    return spin;
}

QFrame* Bar(const char* name, int height, QWidget* parent) {
    auto* bar = Named(new QFrame(parent), name);
    bar->setFixedHeight(height);
    bar->setFrameShape(QFrame::NoFrame);
    return bar;
}

}  // namespace

// Marks long work under way for its lifetime and, when the user asked to close meanwhile,
// closes the window once the work is over.
class TfrmMain::LongWorkScope {
public:
    // Scopes must not be nested: the destructor writes None instead of the earlier value, so an
    // inner scope would end the outer one's mark while its work still goes on.
    LongWorkScope(TfrmMain& window, LongWork work) : window_(window) { window_.longWork_ = work; }
    ~LongWorkScope() {
        window_.longWork_ = LongWork::None;
        if (window_.closeAfterWork_) {
            // Posted to the event loop and not called directly, because the handler that holds
            // this scope is still on the stack. With the window as the timer's context, the call
            // is dropped if the window is destroyed first.
            QTimer::singleShot(0, &window_, [w = &window_] { w->close(); });
        }
    }
    LongWorkScope(const LongWorkScope&) = delete;
    LongWorkScope& operator=(const LongWorkScope&) = delete;

private:
    TfrmMain& window_;
};

TfrmMain::TfrmMain(MainWindowOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setObjectName(QStringLiteral("frmMain"));
    // Helpers that the caller left out get their Qt versions here, ahead of BuildWindow, which
    // hands them on to the synonym and keyword pages.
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
    // One tick, two seconds after the start; Timer1Timer starts the timer again by itself when it
    // finds the window busy.
    timer1_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, &TfrmMain::Timer1Timer);

    const std::filesystem::path appFolder = options_.appFolder;
    // The word lists come before BuildWindow, because two of the pages are given references to
    // them. The callback captures its own copy of the folder and so does not depend on options_.
    synonymList_ = std::make_unique<SynonymList>(
        appFolder, [appFolder](const std::string& path) { StoreSynFileName(appFolder, path); });
    ignoreList_ = std::make_unique<IgnoreList>(appFolder);

    BuildWindow();
    // Has to follow BuildWindow, which makes the log and the progress bar passed here.
    runObserver_ = std::make_unique<WindowRunObserver>(memLog, bsSkinGauge1, gauge_, servicer_);

    // The branding may change the caption, the welcome page, the banner, the links and the
    // synonym list; it also decides when Timer1 starts.
    LoadedBranding branding = LoadBranding(appFolder);
    // Copied out because the next line moves the branding away, while the word lists are loaded
    // only after the services exist.
    const std::string brandedSynonymList = branding.SynonymListPath;
    brandingDisplay_ = new BrandingDisplay(*this, std::move(branding));
    // Uses brandingDisplay_->Info(), so it follows the line above. It comes before
    // LoadWordListsAtStart because an error message there would serve events, and a Timer1 that is
    // already running could then tick and need services_.
    CreatePublisherServices();
    ShowWizardPage(kPageWelcomeActions);
    LoadWordListsAtStart(brandedSynonymList);
    resize(kClientWidth, kClientHeight);
}

TfrmMain::~TfrmMain() {
    // The pages borrow the word lists and the services, which go before the child widgets
    // would: take the widgets down first.
    delete pgcPrinc;
    // Deleting a child takes it off its parent's list, so the QWidget destructor that runs later
    // does not delete the stack a second time.
    pgcPrinc = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Building the window

void TfrmMain::BuildWindow() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pgcPrinc = Named(new QStackedWidget(this), "pgcPrinc");
    layout->addWidget(pgcPrinc);
    stsWelcome = BuildWelcomePage();
    stsMain = BuildMainPage();
    pgcPrinc->addWidget(stsWelcome);
    pgcPrinc->addWidget(stsMain);
    // The main page is current until the first showEvent, which changes to the welcome page if
    // there is a welcome text.
    pgcPrinc->setCurrentWidget(stsMain);
}

QWidget* TfrmMain::BuildWelcomePage() {
    auto* page = Named(new QWidget(this), "stsWelcome");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    prfWelcome = Named(new QTextBrowser(page), "prfWelcome");
    prfWelcome->setReadOnly(true);
    // The browser widget then only reports a clicked link through anchorClicked, which
    // BrandingDisplay connects.
    prfWelcome->setOpenLinks(false);
    prfWelcome->setOpenExternalLinks(false);
    prfWelcome->setAccessibleName(QStringLiteral("Welcome"));
    layout->addWidget(prfWelcome, 1);

    auto* bar = new QFrame(page);
    auto* barLayout = new QHBoxLayout(bar);
    bsSkinButton1 =
        Named(new QPushButton(QStringLiteral("Thanks, just show me the main application"), bar),
              "bsSkinButton1");
    bsSkinButton1->setDefault(true);
    barLayout->addStretch(1);
    barLayout->addWidget(bsSkinButton1);
    barLayout->addStretch(1);
    layout->addWidget(bar);
    connect(bsSkinButton1, &QPushButton::clicked, this, [this] { LeaveWelcomePage(); });
    // The page is the window's default: Enter presses its button.
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(key), page);
        // Acts only while the focus is within this page, so Enter keeps its usual meaning on the
        // main page. Qt tells the main Return key from the keypad's Enter, hence one shortcut for
        // each.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, bsSkinButton1, &QPushButton::click);
    }
    return page;
}

QWidget* TfrmMain::BuildMainPage() {
    auto* page = Named(new QWidget(this), "stsMain");
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The bars are made as children of the window, but adding them to this layout puts them under
    // the page. They are then hidden with it and deleted with pgcPrinc.
    layout->addWidget(BuildToolBar());
    layout->addWidget(BuildBanner());

    pgcMain = Named(new QStackedWidget(page), "pgcMain");
    // The order of these calls is the page numbering: ShowWizardPage, the kPage constants and the
    // wizard functions work with the index, so a page added or moved here must be matched there.
    pgcMain->addWidget(BuildWelcomeActionsPage());
    pgcMain->addWidget(BuildSwapPage());
    pgcMain->addWidget(BuildSynonymManagerPage());
    pgcMain->addWidget(BuildReplacementLevelPage());
    pgcMain->addWidget(BuildKeywordsToIgnorePage());
    pgcMain->addWidget(BuildInsertionHeadersPage());
    pgcMain->addWidget(BuildInsertionTextBlocksPage());
    pgcMain->addWidget(BuildFinishPage());
    // Connected only after the pages are in. The first addWidget moves the current index from -1
    // to 0, and the signal would run pgcMainChange before BuildWizardButtons has made btnBack and
    // btnNext.
    connect(pgcMain, &QStackedWidget::currentChanged, this, [this] { pgcMainChange(); });
    layout->addWidget(pgcMain, 1);

    layout->addWidget(BuildWizardButtons());
    layout->addWidget(BuildLinkBar());
    return page;
}

QWidget* TfrmMain::BuildToolBar() {
    bsSkinPanel1 = Bar("bsSkinPanel1", 43, this);
    bsSkinPanel1->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(bsSkinPanel1);
    layout->setContentsMargins(6, 4, 6, 4);
    btnLoad = Named(new QPushButton(QStringLiteral("Load Configuration"), bsSkinPanel1), "btnLoad");
    btnSave = Named(new QPushButton(QStringLiteral("Save Configuration"), bsSkinPanel1), "btnSave");
    btnMakeMoney =
        Named(new QPushButton(QStringLiteral("Make Money"), bsSkinPanel1), "btnMakeMoney");
    btnAbout = Named(new QPushButton(QStringLiteral("About"), bsSkinPanel1), "btnAbout");
    for (auto* button : {btnLoad, btnSave, btnMakeMoney, btnAbout}) {
        layout->addWidget(button);
    }
    layout->addStretch(1);

    const auto pictureButton = [this](const char* name, const char* hint,
                                      QStyle::StandardPixmap icon) {
        auto* button = Named(new QToolButton(bsSkinPanel1), name);
        button->setIcon(style()->standardIcon(icon));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(Q(hint));
        // These buttons show an icon and no text, so the hint has to serve a screen reader as the
        // name too.
        button->setAccessibleName(Q(hint));
        button->setAutoRaise(true);
        button->setFixedSize(34, 34);
        return button;
    };
    btnNews = pictureButton("btnNews", "Check News", QStyle::SP_MessageBoxInformation);
    btnUpdate = pictureButton("btnUpdate", "Check Updates", QStyle::SP_BrowserReload);
    btnHelp = pictureButton("btnHelp", "Help", QStyle::SP_TitleBarContextHelpButton);
    layout->addWidget(btnNews);
    layout->addWidget(btnUpdate);
    layout->addWidget(btnHelp);

    // The window connects its own actions here; Make Money, Help and About are connected by
    // BrandingDisplay, which looks them up by name.
    connect(btnLoad, &QPushButton::clicked, this, [this] { btnLoadClick(); });
    connect(btnNews, &QToolButton::clicked, this, [this] { btnNewsClick(); });
    connect(btnUpdate, &QToolButton::clicked, this, [this] { btnUpdateClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    return bsSkinPanel1;
}

QWidget* TfrmMain::BuildBanner() {
    panBanner = Bar("panBanner", 65, this);
    // The two pictures lie on top of each other and are centred by hand (FormResize), since a
    // picture larger than the bar may stand out on both sides.
    imgBanner = Named(new QLabel(panBanner), "imgBanner");
    gifBanner = Named(new QLabel(panBanner), "gifBanner");
    imgBanner->setAccessibleName(QStringLiteral("Banner"));
    gifBanner->setAccessibleName(QStringLiteral("Banner"));
    // A starting size only, since BrandingDisplay resizes the label to the picture it loads. Both
    // labels begin with the same geometry.
    imgBanner->resize(468, 60);
    gifBanner->setGeometry(imgBanner->geometry());
    // The bar's height can change when the branding is applied; its resize events arrive in
    // eventFilter, which has the pictures centred again.
    panBanner->installEventFilter(this);
    return panBanner;
}

QWidget* TfrmMain::BuildWizardButtons() {
    panWizard = Bar("panWizard", 37, this);
    auto* layout = new QHBoxLayout(panWizard);
    layout->setContentsMargins(8, 4, 8, 4);
    btnBack = Named(new QPushButton(QStringLiteral("Back"), panWizard), "btnBack");
    btnNext = Named(new QPushButton(QStringLiteral("Next"), panWizard), "btnNext");
    layout->addStretch(1);
    layout->addWidget(btnBack);
    layout->addWidget(btnNext);
    connect(btnBack, &QPushButton::clicked, this, [this] { btnBackClick(); });
    connect(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
    return panWizard;
}

QWidget* TfrmMain::BuildLinkBar() {
    panLinks = Bar("panLinks", 36, this);
    panLinks->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(panLinks);
    layout->setContentsMargins(10, 4, 10, 4);
    const auto link = [this](const char* name) {
        auto* label = Named(new QLabel(panLinks), name);
        label->setTextFormat(Qt::RichText);
        label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        label->setCursor(Qt::PointingHandCursor);
        // The label does not open the link itself; it emits linkActivated, and BrandingDisplay
        // opens the stored address instead.
        label->setOpenExternalLinks(false);
        label->setText(QStringLiteral("<a href=\"https://www.google.com/\">Google</a>"));
        label->setToolTip(QStringLiteral("https://www.google.com/"));
        return label;
    };
    lblLink1URL = link("lblLink1URL");
    lblLink2URL = link("lblLink2URL");
    layout->addWidget(lblLink1URL);
    layout->addStretch(1);
    layout->addWidget(lblLink2URL);
    return panLinks;
}

QWidget* TfrmMain::BuildWelcomeActionsPage() {
    auto* page = Named(new QWidget(this), "stsWelcomeActions");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BoldLabel("Welcome! In a few steps you'll generate unique articles.", page));
    layout->addWidget(
        BoldLabel("Select your source articles and the actions to do with them.", page));
    auto* hint = new QLabel(
        Q("Select the folder that contains your articles. Please use only files with the "
          "extension '.txt'. All other files will not be recognized. Also, do not insert any "
          "html codes inside your text files."),
        page);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    auto* folders = new QGridLayout;
    // Fields that keep bytes, so that a folder name from a settings file comes back unchanged even
    // when it is not in the encoding used for display.
    edtInputFolder = Named(new ByteLineEdit(page), "edtInputFolder");
    edtOutputFolder = Named(new ByteLineEdit(page), "edtOutputFolder");
    btnInput = Named(new QPushButton(QStringLiteral("Browse"), page), "btnInput");
    btnOutput = Named(new QPushButton(QStringLiteral("Browse"), page), "btnOutput");
    btnInput->setAccessibleName(QStringLiteral("Browse for the input folder"));
    btnOutput->setAccessibleName(QStringLiteral("Browse for the output folder"));
    folders->addWidget(LabelFor("Input Folder:", edtInputFolder, page), 0, 0);
    folders->addWidget(edtInputFolder, 0, 1);
    folders->addWidget(btnInput, 0, 2);
    folders->addWidget(LabelFor("Output Folder:", edtOutputFolder, page), 1, 0);
    folders->addWidget(edtOutputFolder, 1, 1);
    folders->addWidget(btnOutput, 1, 2);
    layout->addLayout(folders);

    auto* lower = new QHBoxLayout;
    auto* listColumn = new QVBoxLayout;
    // Owned by the window, not by the page, so it outlives the view when the destructor takes the
    // pages down first.
    articleModel_ = new SourceArticleModel(this);
    lvwItems = Named(new QTreeView(page), "lvwItems");
    lvwItems->setModel(articleModel_);
    lvwItems->setRootIsDecorated(false);
    // Lets the view measure one row and reuse its height, which keeps long article lists quick to
    // lay out.
    lvwItems->setUniformRowHeights(true);
    lvwItems->setItemsExpandable(false);
    lvwItems->setSortingEnabled(false);
    lvwItems->setAllColumnsShowFocus(true);
    lvwItems->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwItems->header()->setStretchLastSection(false);
    lvwItems->setColumnWidth(SourceArticleModel::kFileName, 140);
    lvwItems->setColumnWidth(SourceArticleModel::kFirstLine, 180);
    lvwItems->setColumnWidth(SourceArticleModel::kFullPath, 150);
    listColumn->addWidget(LabelFor("Select Articles (checked will be processed)", lvwItems, page));
    listColumn->addWidget(lvwItems, 1);
    auto* listButtons = new QHBoxLayout;
    bsSkinButton3 = Named(new QPushButton(QStringLiteral("Select All"), page), "bsSkinButton3");
    bsSkinButton4 = Named(new QPushButton(QStringLiteral("Unselect All"), page), "bsSkinButton4");
    listButtons->addWidget(bsSkinButton3);
    listButtons->addWidget(bsSkinButton4);
    listButtons->addStretch(1);
    listColumn->addLayout(listButtons);
    lower->addLayout(listColumn, 1);

    auto* actions = new QGroupBox(QStringLiteral("Actions"), page);
    auto* actionsLayout = new QVBoxLayout(actions);
    chkSwap = Named(new QCheckBox(QStringLiteral("Swap Articles"), actions), "chkSwap");
    chkSynonym = Named(new QCheckBox(QStringLiteral("Replace Synonyms"), actions), "chkSynonym");
    chkInsert = Named(new QCheckBox(QStringLiteral("Insert Custom Text"), actions), "chkInsert");
    actionsLayout->addWidget(chkSwap);
    actionsLayout->addWidget(chkSynonym);
    actionsLayout->addWidget(chkInsert);
    actionsLayout->addStretch(1);
    lower->addWidget(actions);
    layout->addLayout(lower, 1);

    connect(btnInput, &QPushButton::clicked, this, [this] { btnBrowseInputClick(); });
    connect(btnOutput, &QPushButton::clicked, this, [this] { btnBrowseOutputClick(); });
    connect(bsSkinButton3, &QPushButton::clicked, this, [this] { bsSkinButton3Click(); });
    connect(bsSkinButton4, &QPushButton::clicked, this, [this] { bsSkinButton4Click(); });
    // clicked, unlike toggled, is not emitted by setChecked. SetCheckBox can therefore call the
    // same reactions itself without their running twice.
    connect(chkSwap, &QCheckBox::clicked, this, [this] { chkSwapClick(); });
    connect(chkSynonym, &QCheckBox::clicked, this, [this] { chkSynonymClick(); });
    connect(chkInsert, &QCheckBox::clicked, this, [this] { chkInsertClick(); });
    return page;
}

QWidget* TfrmMain::BuildSwapPage() {
    auto* page = Named(new QWidget(this), "stsSwap");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading("Swap Articles", page));
    auto* grid = new QGridLayout;
    edtKeyword = Named(new ByteLineEdit(page), "edtKeyword");
    const QString keywordHint =
        Q("Enter the keyword for the articles into the keyword box. This is used as the file "
          "name of the resulting articles.");
    edtKeyword->setToolTip(keywordHint);
    speNumParag = CountSpin("speNumParag", page);
    speNumArt = CountSpin("speNumArt", page);
    grid->addWidget(LabelFor("Prefix keyword:", edtKeyword, page), 0, 0);
    grid->addWidget(edtKeyword, 0, 1);
    auto* hint = new QLabel(keywordHint, page);
    hint->setWordWrap(true);
    grid->addWidget(hint, 1, 1);
    grid->addWidget(LabelFor("Paragraphs per File:", speNumParag, page), 2, 0);
    grid->addWidget(speNumParag, 2, 1, Qt::AlignLeft);
    grid->addWidget(LabelFor("Articles to Create:", speNumArt, page), 3, 0);
    grid->addWidget(speNumArt, 3, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmMain::BuildSynonymManagerPage() {
    stsSynonymManager = Named(new QWidget(this), "stsSynonymManager");
    auto* layout = new QVBoxLayout(stsSynonymManager);
    layout->addWidget(Heading("Synonym Manager", stsSynonymManager));
    synonymPage_ =
        new SynonymManagerPage(*synonymList_, Messages(), Dialogs(), Modal(), stsSynonymManager);
    layout->addWidget(synonymPage_, 1);
    return stsSynonymManager;
}

QWidget* TfrmMain::BuildReplacementLevelPage() {
    auto* page = Named(new QWidget(this), "stsReplacementLevel");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading("Replacement Level", page));
    layout->addWidget(
        new QLabel(Q("Select the percentage of words to be automatically replaced:"), page));
    // A button group is exclusive from the start, so checking one level clears the others.
    // SetLevelRadio has to work around this to clear the last one.
    levelGroup_ = new QButtonGroup(this);
    for (int level = 0; level < 6; ++level) {
        auto* radio = new QRadioButton(Q(kLevelCaptions[level]), page);
        radio->setObjectName(QStringLiteral("rbtPerc%1").arg(level));
        rbtPerc[static_cast<std::size_t>(level)] = radio;
        levelGroup_->addButton(radio, level);
        layout->addWidget(radio);
    }
    // Level 1 applies until the user or a settings file picks another.
    rbtPerc[1]->setChecked(true);
    auto* copies = new QHBoxLayout;
    edtCopies = CountSpin("edtCopies", page);
    copies->addWidget(LabelFor("Copies to Make:", edtCopies, page));
    copies->addWidget(edtCopies);
    copies->addStretch(1);
    layout->addSpacing(8);
    layout->addLayout(copies);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmMain::BuildKeywordsToIgnorePage() {
    stsKeywordsToIgnore = Named(new QWidget(this), "stsKeywordsToIgnore");
    auto* layout = new QVBoxLayout(stsKeywordsToIgnore);
    layout->addWidget(Heading("Keywords to Ignore", stsKeywordsToIgnore));
    keywordsPage_ = new KeywordsPage(*ignoreList_, Messages(), stsKeywordsToIgnore);
    layout->addWidget(keywordsPage_, 1);
    return stsKeywordsToIgnore;
}

QWidget* TfrmMain::BuildInsertionHeadersPage() {
    auto* page = Named(new QWidget(this), "stsInsertionHeaders");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading("Insert Header, Middle and Footer", page));
    const auto memo = [page](const char* name, const char* accessible) {
        auto* m = Named(new ByteMemo(page), name);
        m->setAccessibleName(Q(accessible));
        // Disabled to match its box, which starts unchecked; the click handlers keep the two in
        // step from then on.
        m->setEnabled(false);
        return m;
    };
    auto* headerRow = new QHBoxLayout;
    chkInsertHeader =
        Named(new QCheckBox(QStringLiteral("Insert Header"), page), "chkInsertHeader");
    chkPlaceHeader =
        Named(new QCheckBox(
                  QStringLiteral("Place header below the article title (first paragraph)"), page),
              "chkPlaceHeader");
    chkPlaceHeader->setEnabled(false);
    headerRow->addWidget(chkInsertHeader);
    headerRow->addSpacing(16);
    headerRow->addWidget(chkPlaceHeader);
    headerRow->addStretch(1);
    layout->addLayout(headerRow);
    memHeader = memo("memHeader", "Header");
    layout->addWidget(memHeader, 1);
    chkMiddle = Named(new QCheckBox(QStringLiteral("Insert Middle"), page), "chkMiddle");
    layout->addWidget(chkMiddle);
    memMiddle = memo("memMiddle", "Middle");
    layout->addWidget(memMiddle, 1);
    chkFooter = Named(new QCheckBox(QStringLiteral("Insert Footer"), page), "chkFooter");
    layout->addWidget(chkFooter);
    memFooter = memo("memFooter", "Footer");
    layout->addWidget(memFooter, 1);

    connect(chkInsertHeader, &QCheckBox::clicked, this, [this] { chkInsertHeaderClick(); });
    connect(chkMiddle, &QCheckBox::clicked, this, [this] { chkMiddleClick(); });
    connect(chkFooter, &QCheckBox::clicked, this, [this] { chkFooterClick(); });
    return page;
}

QWidget* TfrmMain::BuildInsertionTextBlocksPage() {
    auto* page = Named(new QWidget(this), "stsInsertionTextBlocks");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        Heading("Insert text blocks which will be inserted in the middle of the articles.", page));
    auto* grid = new QGridLayout;
    for (int i = 0; i < 5; ++i) {
        auto* memo = new ByteMemo(page);
        // Names and captions count from 1 but the array from 0: "memTB1" is memTB[0], the same
        // shift that MemoFor makes for TB1 to TB5.
        memo->setObjectName(QStringLiteral("memTB%1").arg(i + 1));
        memTB[static_cast<std::size_t>(i)] = memo;
        const std::string caption = "Text Block " + std::to_string(i + 1) + ":";
        grid->addWidget(LabelFor(caption.c_str(), memo, page), i, 0, Qt::AlignTop);
        grid->addWidget(memo, i, 1);
        grid->setRowStretch(i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid, 1);
    return page;
}

QWidget* TfrmMain::BuildFinishPage() {
    auto* page = Named(new QWidget(this), "stsFinish");
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(
        Heading("Congratulations! You are ready to complete the creation of your articles.", page));
    lblStatus =
        Named(new QLabel(QStringLiteral("Press the button below to process your articles."), page),
              "lblStatus");
    lblStatus->setWordWrap(true);
    layout->addWidget(lblStatus);
    btnFinish = Named(new QPushButton(QStringLiteral("Process Now!"), page), "btnFinish");
    btnFinish->setMinimumWidth(160);
    layout->addWidget(btnFinish, 0, Qt::AlignLeft);

    memLog = Named(new QPlainTextEdit(page), "memLog");
    memLog->setReadOnly(true);
    // Without this the undo history would grow with the text added to the log.
    memLog->setUndoRedoEnabled(false);
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(LabelFor("Log", memLog, page));
    layout->addWidget(memLog, 1);

    auto* progress = new QHBoxLayout;
    bsSkinGauge1 = Named(new QProgressBar(page), "bsSkinGauge1");
    ShowGauge(*bsSkinGauge1, gauge_);
    bsSkinButton5 = Named(new QPushButton(QStringLiteral("Stop"), page), "bsSkinButton5");
    progress->addWidget(LabelFor("Process:", bsSkinGauge1, page));
    progress->addWidget(bsSkinGauge1, 1);
    progress->addWidget(bsSkinButton5);
    layout->addLayout(progress);

    connect(btnFinish, &QPushButton::clicked, this, [this] { btnFinishClick(); });
    connect(bsSkinButton5, &QPushButton::clicked, this, [this] { bsSkinButton5Click(); });
    return page;
}

void TfrmMain::LoadWordListsAtStart(const std::string& brandedSynonymList) {
    // Missing files are empty lists; a file that exists but cannot be read is reported.
    Guarded([&] { synonymList_->StartupLoad(brandedSynonymList); });
    // The pages are refreshed outside the guards, so they show whatever the lists hold even after
    // a failed load. Guarding the two loads separately lets the ignore list load when the synonym
    // list could not be read.
    synonymPage_->ShowCurrentList();
    Guarded([&] { ignoreList_->StartupLoad(); });
    keywordsPage_->ShowKeywords();
}

// ---------------------------------------------------------------------------------------------
// Welcome page, timer, showing and closing

void TfrmMain::SetWelcomeHtml(const std::string& html) {
    // The text is kept as well as shown, because whether it is empty decides later if the welcome
    // page appears and if leaving it starts the timer.
    welcomeHtml_ = html;
    prfWelcome->setHtml(BytesToDisplay(html));
}

void TfrmMain::LeaveWelcomePage() {
    pgcPrinc->setCurrentWidget(stsMain);
    // With no welcome text the timer was already started when the branding was applied.
    if (!welcomeHtml_.empty()) {
        EnableTimer1();
    }
}

void TfrmMain::EnableTimer1() {
    // The tick asks outside servers, so it runs at most once and only where allowed.
    if (timer1Enabled_ || !options_.timerAllowed) {
        return;
    }
    // The flag, not the timer's own state, makes this happen once: after its tick the timer is
    // inactive again, yet a later call must not start it anew.
    timer1Enabled_ = true;
    timer1_->start();
}

void TfrmMain::Timer1Timer() {
    timer1_->stop();
    // start(500) also changes the interval, so the tick comes back every half second until the
    // window is idle. If the work ends 1.2 seconds after the first tick, the news check runs at
    // 1.5 seconds.
    if (LongWorkUnderWay()) {
        // The one news check of this start waits until the work under way is over.
        timer1_->start(500);
        return;
    }
    Guarded([this] {
        LongWorkScope scope(*this, LongWork::Request);
        services_->Timer1Tick();
    });
}

// Makes the client, the store and the callbacks first, since the services are built from them.
// Because the client processes events while it waits, clicks can arrive in the middle of a
// request; callers therefore hold a LongWorkScope around the services' work. closeEvent uses the
// same http_ to end a waiting request.
void TfrmMain::CreatePublisherServices() {
    // While a request waits, the window goes on answering.
    http_ = std::make_unique<HttpClient>([] { QCoreApplication::processEvents(); });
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
    // Called during a request, this does not close at once: closeEvent sees the work under way and
    // puts the close off until its scope ends.
    callbacks.closeMainWindow = [this] { close(); };
    services_ = std::make_unique<PublisherServices>(
        options_.appFolder, brandingDisplay_->Info(), *http_, Messages(), Launcher(),
        *lastNewsIdStore_, std::move(callbacks), options_.updateBaseUrl);
}

void TfrmMain::ShowNewsHint(const std::string& text) {
    // Made at the first news and used again for later ones; the window is its parent and deletes
    // it.
    if (newsHint_ == nullptr) {
        newsHint_ = new NewsHint(this);
    }
    newsHint_->ShowAt(*btnNews, MultiLineBytesToDisplay(text));
}

void TfrmMain::btnNewsClick() {
    Guarded([this] {
        // The test must come before the scope is made: the scope sets the very mark that is tested
        // here, so in the other order each click would be refused.
        if (RefuseIfBusy()) {
            return;
        }
        LongWorkScope scope(*this, LongWork::Request);
        services_->NewsButtonClick();
    });
}

void TfrmMain::btnUpdateClick() {
    Guarded([this] {
        if (RefuseIfBusy()) {
            return;
        }
        LongWorkScope scope(*this, LongWork::Request);
        services_->CheckForUpdates(false);
    });
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt sends a show event after each hide as well, but the start page and the position are
    // chosen only once, so a window shown again stays as the user left it.
    if (firstShowDone_) {
        return;
    }
    firstShowDone_ = true;
    ShowWizardPage(kPageWelcomeActions);
    if (welcomeHtml_.empty()) {
        // Taking the page out of the stack does not delete it. It remains a child of pgcPrinc, so
        // prfWelcome stays valid for a later SetWelcomeHtml and goes when the stack does.
        pgcPrinc->removeWidget(stsWelcome);
        stsWelcome->hide();
        pgcPrinc->setCurrentWidget(stsMain);
    } else {
        pgcPrinc->setCurrentWidget(stsWelcome);
        bsSkinButton1->setFocus();
    }
    // Centres the pictures once in any case, since a bar whose size has not changed sends no
    // resize event after a picture was loaded.
    FormResize();
    CentreOnScreen();
}

void TfrmMain::CentreOnScreen() {
    if (parentWidget() != nullptr) {
        return;
    }
    QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // The frame includes the title bar and borders, and the available area leaves out a taskbar. A
    // frame of 800 by 700 in an area of 1920 by 1040 that begins at 0,0 has its top left corner
    // put at 560,170.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed; returning the base class's answer lets the bar handle its own
    // resize as usual.
    if (watched == panBanner && event->type() == QEvent::Resize) {
        FormResize();
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::FormResize() {
    // Integer halves rounded toward zero: a picture wider than the bar stands out on both sides.
    for (QLabel* picture : {imgBanner, gifBanner}) {
        // A picture of 468 by 60 in a bar of 796 by 65 goes to left 398 - 234 = 164 and top 32 -
        // 30 = 2. One that is 1000 wide gets left 398 - 500 = -102, so both of its ends are cut
        // off evenly.
        const int left = panBanner->width() / 2 - picture->width() / 2;
        const int top = panBanner->height() / 2 - picture->height() / 2;
        picture->move(left, top);
    }
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (LongWorkUnderWay()) {
        // The work runs inside a handler further up the stack: stop it and close once it has
        // returned.
        closeAfterWork_ = true;
        // Set only during a run, and then points to the context on btnFinishClick's stack.
        if (currentRun_ != nullptr) {
            currentRun_->StopRequested = true;
        }
        // Set whatever the work is, because a settings load may be scanning a folder as well.
        scanCancelRequested_ = true;
        // A request has no flag to look at; closing the client is what makes it return. The
        // LongWorkScope in the handler then ends and asks for the close again.
        if (longWork_ == LongWork::Request) {
            http_->Close();
        }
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
    // The braces fill the fields by position, and all three values are bool, so a wrong order
    // would compile without a word.
    return {chkSwap->isChecked(), chkSynonym->isChecked(), chkInsert->isChecked()};
}

void TfrmMain::ShowWizardPage(int page) {
    pgcMain->setCurrentIndex(page);
    // Called here as well because currentChanged is not emitted when the page is already current,
    // as at the start. When the page does change the update runs twice, with the same result.
    pgcMainChange();
}

void TfrmMain::pgcMainChange() {
    const int page = pgcMain->currentIndex();
    btnBack->setEnabled(BackEnabledOn(page));
    btnNext->setEnabled(NextEnabledOn(page));
}

void TfrmMain::btnNextClick() {
    const int page = pgcMain->currentIndex();
    // Only the first page has conditions to meet before moving on. They are tested in the order
    // input folder, output folder, actions, and the first that fails shows its message and keeps
    // the page.
    if (page == kPageWelcomeActions) {
        const auto isFolder = [](const std::string& text) {
            // With an error code, is_directory answers false for a path that cannot be examined,
            // where the plain form would throw.
            std::error_code error;
            return !text.empty() && std::filesystem::is_directory(text, error);
        };
        if (!isFolder(edtInputFolder->Bytes())) {
            Messages().Warning("Please select a valid Input Folder");
            return;
        }
        if (!isFolder(edtOutputFolder->Bytes())) {
            Messages().Warning("Please select a valid Output Folder");
            return;
        }
        const WizardActions actions = CurrentActions();
        if (!actions.swap && !actions.synonym && !actions.insert) {
            Messages().Warning("Please select at least one action");
            return;
        }
    }
    // The boxes are read at the moment of the click, because the next page depends on which
    // actions are ticked; going back reads them afresh too.
    ShowWizardPage(NextWizardPage(page, CurrentActions()));
}

void TfrmMain::btnBackClick() {
    ShowWizardPage(BackWizardPage(pgcMain->currentIndex(), CurrentActions()));
}

void TfrmMain::SetActionNote(bool withNotePrefix) {
    // When there is no note for the ticked actions, the status line keeps its present text.
    if (const auto note = ActionNote(CurrentActions(), withNotePrefix)) {
        lblStatus->setText(QString::fromUtf8(note->c_str()));
    }
}

void TfrmMain::chkSwapClick() {
    SetActionNote(false);
}
void TfrmMain::chkSynonymClick() {
    SetActionNote(true);
}
void TfrmMain::chkInsertClick() {
    SetActionNote(true);
}

void TfrmMain::chkInsertHeaderClick() {
    const bool on = chkInsertHeader->isChecked();
    // Disabling the placement box keeps its check mark.
    memHeader->setEnabled(on);
    chkPlaceHeader->setEnabled(on);
}

void TfrmMain::chkMiddleClick() {
    memMiddle->setEnabled(chkMiddle->isChecked());
}
void TfrmMain::chkFooterClick() {
    memFooter->setEnabled(chkFooter->isChecked());
}

// ---------------------------------------------------------------------------------------------
// First page

void TfrmMain::btnBrowseInputClick() {
    Guarded([this] {
        if (RefuseIfBusy()) {
            return;
        }
        const auto folder = Dialogs().SelectFolder(this, edtInputFolder->Bytes());
        if (!folder) {
            return;
        }
        // The field takes the chosen name in any case, but the list is cleared and filled again
        // only if that name is an existing folder.
        edtInputFolder->SetBytes(*folder);
        std::error_code error;
        if (std::filesystem::is_directory(*folder, error)) {
            ScanInputFolder(*folder);
        }
    });
}

void TfrmMain::btnBrowseOutputClick() {
    Guarded([this] {
        // Not refused during long work: choosing this folder starts nothing, and a run under way
        // uses the snapshot it took at its start.
        const auto folder = Dialogs().SelectFolder(this, edtOutputFolder->Bytes());
        if (folder) {
            edtOutputFolder->SetBytes(*folder);
        }
    });
}

void TfrmMain::bsSkinButton3Click() {
    articleModel_->SetAllChecked(true);
}
void TfrmMain::bsSkinButton4Click() {
    articleModel_->SetAllChecked(false);
}

// Clearing is done here and not in ScanFolderIntoList, which adds its rows to those already in the
// list.
void TfrmMain::ScanInputFolder(const std::string& folder) {
    articleModel_->Clear();
    ScanFolderIntoList(folder);
}

void TfrmMain::ScanFolderIntoList(const std::string& folder) {
    const bool nested = longWork_ == LongWork::Load;  // a settings load scans inside its own work
    std::optional<LongWorkScope> scope;
    // During a load the mark already stands, and a second scope would reset it to None as soon as
    // the scan ended, with the rest of the load still to come.
    if (!nested) {
        scope.emplace(*this, LongWork::Scan);
    }
    // A cancel left over from earlier would otherwise end this scan at its start. The observer
    // gets a function and not the value, so it sees a cancel that comes later.
    scanCancelRequested_ = false;
    WindowScanObserver observer(*articleModel_, servicer_, [this] { return scanCancelRequested_; });
    // An unreadable file ends the scan; the rows found before it stay.
    try {
        ScanArticleFolder(folder, observer);
    } catch (...) {
        // Rows still waiting in the model are passed on both after a failure and after success.
        // Rethrowing leaves the report to the caller, such as the Guarded body in
        // btnBrowseInputClick.
        articleModel_->FlushPendingRows();
        throw;
    }
    articleModel_->FlushPendingRows();
}

// ---------------------------------------------------------------------------------------------
// Run

void TfrmMain::btnFinishClick() {
    Guarded([this] {
        if (RefuseIfBusy()) {
            return;
        }
        LongWorkScope scope(*this, LongWork::Run);
        // One snapshot: options changed while the run goes on apply to the next run.
        const JobSettings settings = CurrentJobSettings();
        // A copy of the model's rows, so boxes ticked or cleared while events are served do not
        // change the run under way.
        const std::vector<SourceArticle> articles = articleModel_->Rows();
        RunContext context(*runObserver_, options_.appFolder);
        // Gives the Stop button and closeEvent a way to reach this run, whose context exists only
        // on this stack.
        currentRun_ = &context;
        // Does its work however the body ends, by return or by exception. Declared after context
        // and so destroyed before it, it clears currentRun_ while the pointer is still valid, and
        // the flush lets the observer pass on what it still holds. The LongWorkScope, declared
        // first, ends last.
        struct ClearRun {
            TfrmMain& window;
            ~ClearRun() {
                window.currentRun_ = nullptr;
                window.runObserver_->Flush();
            }
        } clearRun{*this};
        RunJob(settings, articles, context);
    });
}

void TfrmMain::bsSkinButton5Click() {
    // The flag is a request: the run goes on until it next looks at it. With no run under way
    // there is nothing to stop.
    if (currentRun_ != nullptr) {
        currentRun_->StopRequested = true;
    }
    servicer_.ServiceNow();
}

// ---------------------------------------------------------------------------------------------
// Settings files

void TfrmMain::btnLoadClick() {
    Guarded([this] {
        if (RefuseIfBusy()) {
            return;
        }
        const auto path = Dialogs().OpenFile(this, "Settings files (*.set)|*.set", std::string());
        if (!path) {
            return;
        }
        // Opened after the dialog, so cancelling the choice never marks the window as busy. The
        // kind must be Load, because ScanFolderIntoList goes by it when deciding whether to open a
        // scope.
        LongWorkScope scope(*this, LongWork::Load);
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
        // The window itself is the source of the values. Reading a memo can throw when a typed
        // letter does not fit its file's encoding; Guarded then shows that message and the success
        // message is skipped.
        SaveSettingsFile(*path, *this);
        Messages().Information("Configuration saved successfully!");
    });
}

// Returns true when the caller must give up, with the user already told why. Handlers need this
// because long work serves events, so a click can arrive while another handler is still on the
// stack.
bool TfrmMain::RefuseIfBusy() {
    if (!LongWorkUnderWay()) {
        return false;
    }
    Messages().Warning("Please wait until the current work has finished.");
    return true;
}

// Turns exceptions from a handler into a message, since they must not pass through Qt's event
// loop. The scopes made inside body are unwound before the catch block runs, so the window no
// longer counts as busy while the error is shown.
void TfrmMain::Guarded(const std::function<void()>& body) {
    try {
        body();
    } catch (const std::exception& error) {
        Messages().Error(error.what());
    } catch (...) {
        Messages().Error("An unexpected error occurred.");
    }
}

// ---------------------------------------------------------------------------------------------
// The controls as a settings target

QCheckBox* TfrmMain::CheckBoxFor(SettingsCheckBox which) const {
    // Without a default the compiler can warn about a value that has no case. Callers use the
    // result untested, so a new check box needs its case here and, if it controls other widgets,
    // in SetCheckBox too.
    switch (which) {
        case SettingsCheckBox::Swap:
            return chkSwap;
        case SettingsCheckBox::Synonym:
            return chkSynonym;
        case SettingsCheckBox::Insert:
            return chkInsert;
        case SettingsCheckBox::InsertHeader:
            return chkInsertHeader;
        case SettingsCheckBox::PlaceHeader:
            return chkPlaceHeader;
        case SettingsCheckBox::InsertMiddle:
            return chkMiddle;
        case SettingsCheckBox::InsertFooter:
            return chkFooter;
    }
    return nullptr;
}

ByteMemo* TfrmMain::MemoFor(SettingsText which) const {
    switch (which) {
        case SettingsText::Header:
            return memHeader;
        case SettingsText::Middle:
            return memMiddle;
        case SettingsText::Footer:
            return memFooter;
        case SettingsText::TB1:
            return memTB[0];
        case SettingsText::TB2:
            return memTB[1];
        case SettingsText::TB3:
            return memTB[2];
        case SettingsText::TB4:
            return memTB[3];
        case SettingsText::TB5:
            return memTB[4];
        // The single-line texts have no memo; Text and SetText deal with those themselves before
        // they ask here.
        default:
            return nullptr;
    }
}

QSpinBox* TfrmMain::SpinFor(SettingsCount which) const {
    switch (which) {
        case SettingsCount::NumParag:
            return speNumParag;
        case SettingsCount::NumArt:
            return speNumArt;
        case SettingsCount::Copies:
            return edtCopies;
    }
    return nullptr;
}

std::string TfrmMain::Text(SettingsText which) const {
    switch (which) {
        case SettingsText::InputFolder:
            return edtInputFolder->Bytes();
        case SettingsText::OutputFolder:
            return edtOutputFolder->Bytes();
        case SettingsText::Keyword:
            return edtKeyword->Bytes();
        case SettingsText::SynonymList:
            // This is what stands in the edit field; the path of the list in use comes from
            // SynonymListPath.
            return synonymPage_->SynonymListEdit().Bytes();
        default:
            // Can throw std::invalid_argument when typed text does not fit the encoding of the
            // file it was loaded from.
            return MemoFor(which)->Bytes();
    }
}

void TfrmMain::SetText(SettingsText which, const std::string& value) {
    switch (which) {
        case SettingsText::InputFolder:
            // Fills the field only, without scanning the folder; the article list stays as it is.
            edtInputFolder->SetBytes(value);
            break;
        case SettingsText::OutputFolder:
            edtOutputFolder->SetBytes(value);
            break;
        case SettingsText::Keyword:
            edtKeyword->SetBytes(value);
            break;
        case SettingsText::SynonymList:
            synonymPage_->SynonymListEdit().SetBytes(value);
            break;
        default:
            // Setting the bytes without an encoding also drops the one remembered from an earlier
            // file, so text typed after this is kept as UTF-8.
            MemoFor(which)->SetBytes(value);
            break;
    }
}

bool TfrmMain::CheckBox(SettingsCheckBox which) const {
    return CheckBoxFor(which)->isChecked();
}

void TfrmMain::SetCheckBox(SettingsCheckBox which, bool checked) {
    CheckBoxFor(which)->setChecked(checked);
    // The reaction runs as for a click, also when the state did not change.
    switch (which) {
        case SettingsCheckBox::Swap:
            chkSwapClick();
            break;
        case SettingsCheckBox::Synonym:
            chkSynonymClick();
            break;
        case SettingsCheckBox::Insert:
            chkInsertClick();
            break;
        case SettingsCheckBox::InsertHeader:
            chkInsertHeaderClick();
            break;
        // The placement box controls no other widget, so it has no reaction to run.
        case SettingsCheckBox::PlaceHeader:
            break;
        case SettingsCheckBox::InsertMiddle:
            chkMiddleClick();
            break;
        case SettingsCheckBox::InsertFooter:
            chkFooterClick();
            break;
    }
}

bool TfrmMain::LevelRadio(int level) const {
    // A level outside 0 to 5 counts as not checked, and the range test comes first so that the
    // array is not read past its ends.
    return level >= 0 && level < 6 && rbtPerc[static_cast<std::size_t>(level)]->isChecked();
}

void TfrmMain::SetLevelRadio(int level, bool checked) {
    if (level < 0 || level >= 6) {
        return;
    }
    // Clearing matters only for the checked level: with level 1 on, a call for level 1 with false
    // leaves none checked, while a call for level 2 with false changes nothing.
    QRadioButton* radio = rbtPerc[static_cast<std::size_t>(level)];
    if (checked) {
        radio->setChecked(true);  // the exclusive group clears the other five
    } else if (radio->isChecked()) {
        // An exclusive group never lets its checked box go: step out of it for a moment, so
        // that a file with no level leaves no box checked.
        levelGroup_->setExclusive(false);
        radio->setChecked(false);
        levelGroup_->setExclusive(true);
    }
}

int TfrmMain::Count(SettingsCount which) const {
    return SpinFor(which)->value();
}

void TfrmMain::SetCount(SettingsCount which, int value) {
    // The spin box clamps to kMinCount and kMaxCount, so Count may then return another number than
    // the one given here.
    SpinFor(which)->setValue(value);
}

void TfrmMain::SwitchSynonymList(const std::string& path) {
    synonymPage_->SwitchSynonymList(path);
}

const std::string& TfrmMain::SynonymListPath() const {
    return synonymList_->SynonymListPath();
}

// The result stands by itself, with no tie to the widgets, so a run can use it while the user goes
// on editing. A memo whose text cannot be encoded throws from here, and the run then does not
// begin.
JobSettings TfrmMain::CurrentJobSettings() const {
    JobSettings s;
    s.InputFolder = edtInputFolder->Bytes();
    s.OutputFolder = edtOutputFolder->Bytes();
    s.Swap = chkSwap->isChecked();
    s.Synonym = chkSynonym->isChecked();
    s.Insert = chkInsert->isChecked();
    s.Keyword = edtKeyword->Bytes();
    s.NumParag = speNumParag->value();
    s.NumArt = speNumArt->value();
    // Taken from the list in use and not from the edit field, whose text may name a different
    // file.
    s.SynonymListPath = synonymList_->SynonymListPath();
    // Stays empty if no level is checked, as a settings file can leave it. That is kept apart from
    // level 0, which is a choice of its own.
    s.ReplacementLevel.reset();
    for (int level = 0; level < 6; ++level) {
        if (rbtPerc[static_cast<std::size_t>(level)]->isChecked()) {
            s.ReplacementLevel = level;
        }
    }
    s.Copies = edtCopies->value();
    s.InsertHeader = chkInsertHeader->isChecked();
    s.PlaceHeader = chkPlaceHeader->isChecked();
    s.InsertMiddle = chkMiddle->isChecked();
    s.InsertFooter = chkFooter->isChecked();
    // The texts are taken whether or not their boxes are ticked; the flags above carry that
    // choice.
    s.Header = memHeader->Bytes();
    s.Middle = memMiddle->Bytes();
    s.Footer = memFooter->Bytes();
    for (std::size_t i = 0; i < 5; ++i) {
        s.TB[i] = memTB[i]->Bytes();
    }
    return s;
}

const std::vector<SourceArticle>& TfrmMain::SourceArticles() const {
    // Refers to the model's own rows, which change with the next scan; a caller that needs them to
    // stay the same must copy them, as btnFinishClick does.
    return articleModel_->Rows();
}

}  // namespace pf
