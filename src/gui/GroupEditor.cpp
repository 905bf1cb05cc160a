#include "gui/GroupEditor.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QValidator>
#include <functional>
#include <stdexcept>

#include "common/StringUtils.h"
#include "gui/ByteTextWidgets.h"
#include "gui/QtText.h"
#include "wordlists/GroupLine.h"
#include "wordlists/TypedText.h"

namespace pf {

// ---------------------------------------------------------------------------------------------
// SortedCheckListModel

SortedCheckListModel::SortedCheckListModel(SortedCheckList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list), encoding_(ListEncoding(list)) {}

int SortedCheckListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent must report none; otherwise Qt would take the list
    // for a tree.
    return parent.isValid() ? 0 : list_.Count();
}

QVariant SortedCheckListModel::data(const QModelIndex& index, int role) const {
    // The row is checked against the list as it is now, since an index may have been made before
    // items were deleted.
    if (!index.isValid() || index.row() >= list_.Count()) {
        return {};
    }
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return QString::fromStdString(DecodeToUtf8(list_.Item(index.row()), encoding_));
        case Qt::CheckStateRole:
            return list_.IsChecked(index.row()) ? Qt::Checked : Qt::Unchecked;
        default:
            return {};
    }
}

bool SortedCheckListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() >= list_.Count()) {
        return false;
    }
    // Qt::Checked is 2, so Unchecked (0) and PartiallyChecked (1) both clear the mark.
    list_.SetChecked(index.row(), value.toInt() == Qt::Checked);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags SortedCheckListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

void SortedCheckListModel::Reload() {
    beginResetModel();
    encoding_ = fixedEncoding_ ? *fixedEncoding_ : ListEncoding(list_);
    endResetModel();
}

void SortedCheckListModel::UseEncoding(TextEncoding encoding) {
    fixedEncoding_ = encoding;
    Reload();
}

void SortedCheckListModel::ChecksChanged() {
    // An empty list has no first or last row to name in the signal. With 3 items the signal covers
    // rows 0 to 2.
    if (list_.Count() > 0) {
        emit dataChanged(index(0), index(list_.Count() - 1), {Qt::CheckStateRole});
    }
}

// ---------------------------------------------------------------------------------------------
// CheckListBinding

CheckListBinding::CheckListBinding(QListView& view, SortedCheckListModel& model)
    : QObject(&view), view_(view), model_(model) {
    // A reset replaces nothing but the rows, so the selection model stays the same one.
    connect(view_.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { CurrentChanged(current); });
    // A click on the item that is already current changes nothing, but still counts.
    connect(&view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // Qt moves the current row on the press and reports the click on release. Clicking a
        // different row therefore runs the handler twice, once from CurrentChanged and once from
        // here, so the handler must be harmless to repeat.
        if (!showing_ && index.isValid() && index.row() == model_.List().SelectedIndex() &&
            selectionChanged_) {
            selectionChanged_();
        }
    });
}

void CheckListBinding::Reload() {
    // While showing_ is set, current-row changes caused by the reset are ignored. Without it they
    // could overwrite the list's selected index before ShowSelection has read it.
    showing_ = true;
    model_.Reload();
    showing_ = false;
    ShowSelection();
}

void CheckListBinding::ShowSelection() {
    showing_ = true;
    const int selected = model_.List().SelectedIndex();
    // An index outside the rows, such as -1 for no selection, clears the view instead. In both
    // cases the selection handler stays silent, so only the user's own choices reach it.
    if (selected >= 0 && selected < model_.rowCount()) {
        const QModelIndex index = model_.index(selected);
        view_.selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        view_.scrollTo(index);
    } else {
        view_.selectionModel()->clear();
    }
    showing_ = false;
}

void CheckListBinding::CurrentChanged(const QModelIndex& current) {
    if (showing_) {
        return;
    }
    auto& list = model_.List();
    // The list is updated before the handler runs, because the handler reads the selected index
    // from the list. Losing the current row is stored as -1.
    list.SetSelectedIndex(current.isValid() && current.row() < list.Count() ? current.row() : -1);
    if (selectionChanged_) {
        selectionChanged_();
    }
}

QListView* NewCheckListView(SortedCheckListModel& model, const char* objectName,
                            const QString& accessibleName, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setObjectName(QString::fromUtf8(objectName));
    view->setAccessibleName(accessibleName);
    // Every row has the same height, so the view never measures more than the rows it shows.
    view->setUniformItemSizes(true);
    view->setLayoutMode(QListView::SinglePass);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    // Check boxes still work, since toggling one goes through the delegate without opening an
    // editor.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setModel(&model);
    return view;
}

QPushButton* NewNamedButton(const char* caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromUtf8(objectName));
    button->setAutoDefault(false);
    return button;
}

// ---------------------------------------------------------------------------------------------
// GroupEditor

namespace {

// Only A to Z change; every other character, accented capitals included, stays.
QString LowerAsciiLetters(const QString& text) {
    QString lowered = text;
    for (QChar& c : lowered) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            // The distance between the cases is 32, so 'A' (65) becomes 'a' (97). One character
            // replaces one character, which keeps the length and all cursor positions valid.
            c = QChar(c.unicode() + ('a' - 'A'));
        }
    }
    return lowered;
}

// Lets into the field only the letters a code page has: a letter typed or pasted that it has no
// place for is taken out at once (the rest of the text stays), and reported.
class CodePageValidator : public QValidator {
public:
    // refused(letters, text): the letters taken out, and the text that stays.
    using Refused = std::function<void(const QString& letters, const QString& text)>;
    CodePageValidator(TextEncoding encoding, Refused refused, QObject* parent)
        : QValidator(parent), encoding_(encoding), refused_(std::move(refused)) {}

    State validate(QString& input, int& position) const override {
        QString kept;
        QString refused;
        int keptBeforeCursor = position;
        for (int i = 0; i < input.size();) {
            const int length = input[i].isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
            const QString letter = input.mid(i, length);
            if (EncodeFromUtf8(letter.toStdString(), encoding_)) {
                kept += letter;
            } else {
                refused += letter;
                if (i < position) {
                    keptBeforeCursor -= length;
                }
            }
            i += length;
        }
        if (!refused.isEmpty()) {
            input = kept;
            position = keptBeforeCursor;
            refused_(refused, kept);
        }
        return Acceptable;
    }

private:
    TextEncoding encoding_;
    Refused refused_;
};

const char* EncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? "Windows-1252" : "UTF-8";
}

}  // namespace

GroupEditor::GroupEditor(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSynonym"));
    setModal(true);

    auto* layout = new QVBoxLayout(this);

    auto* keywordRow = new QHBoxLayout;
    wordEdit_ = new ByteLineEdit(this);
    wordEdit_->setObjectName(QStringLiteral("edtKeyword"));
    wordEdit_->setAccessibleName(QStringLiteral("Synonym"));
    auto* keywordLabel = new QLabel(QStringLiteral("Synonym:"), this);
    keywordLabel->setBuddy(wordEdit_);
    addButton_ = NewNamedButton("&Add", "btnAdd", this);
    updateButton_ = NewNamedButton("&Update", "btnUpdate", this);
    keywordRow->addWidget(keywordLabel);
    keywordRow->addWidget(wordEdit_, 1);
    keywordRow->addWidget(addButton_);
    keywordRow->addWidget(updateButton_);
    layout->addLayout(keywordRow);
    refusedNote_ = new QLabel(this);
    refusedNote_->setObjectName(QStringLiteral("lblRefusedLetter"));
    refusedNote_->setWordWrap(true);
    refusedNote_->hide();
    layout->addWidget(refusedNote_);

    model_ = new SortedCheckListModel(words_, this);
    wordList_ = NewCheckListView(*model_, "lbxGroup", QStringLiteral("Synonyms"), this);
    auto* wordsLabel = new QLabel(QStringLiteral("Synonyms:"), this);
    wordsLabel->setBuddy(wordList_);
    layout->addWidget(wordsLabel);
    layout->addWidget(wordList_, 1);
    binding_ = new CheckListBinding(*wordList_, *model_);
    binding_->SetSelectionChangedHandler([this] { onWordSelected(); });

    removeButton_ = NewNamedButton("&Remove Selected Items", "btnRemove", this);
    auto* removeRow = new QHBoxLayout;
    removeRow->addWidget(removeButton_);
    removeRow->addStretch(1);
    layout->addLayout(removeRow);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    okButton_ = NewNamedButton("&Ok", "btnOk", this);
    cancelButton_ = NewNamedButton("&Cancel", "btnCancel", this);
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(okButton_);
    closeRow->addWidget(cancelButton_);
    layout->addLayout(closeRow);

    connect(wordEdit_, &QLineEdit::textChanged, this, [this] { onWordEdited(); });
    connect(addButton_, &QPushButton::clicked, this, [this] { onAddClicked(); });
    // Enter in the field adds the word typed, as Add does; no default button takes it first.
    connect(wordEdit_, &QLineEdit::returnPressed, this, [this] {
        if (addButton_->isEnabled()) {
            onAddClicked();
        }
    });
    connect(updateButton_, &QPushButton::clicked, this, [this] { onUpdateWordClicked(); });
    connect(removeButton_, &QPushButton::clicked, this, [this] { onRemoveClicked(); });
    connect(okButton_, &QPushButton::clicked, this, [this] { onOkClicked(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { onCancelClicked(); });

    resize(420, 360);
}

void GroupEditor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The frame geometry includes the title bar and borders, so the whole window is centred in
        // the usable area of the primary screen. This happens on each show event, so a position
        // set earlier does not last.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void GroupEditor::UseListEncoding(TextEncoding encoding) {
    listEncoding_ = encoding;
    model_->UseEncoding(encoding);
    if (encoding == TextEncoding::Utf8) {
        wordEdit_->setValidator(nullptr);  // UTF-8 holds every letter
        return;
    }
    wordEdit_->setValidator(new CodePageValidator(
        encoding,
        [this](const QString& letters, const QString& text) { onLettersRefused(letters, text); },
        wordEdit_));
}

void GroupEditor::onLettersRefused(const QString& letters, const QString& text) {
    // Shown now; when the edit still changes the text, it stays through that change.
    refusedInThisEdit_ = text != wordEdit_->text();
    refusedNote_->setText(QStringLiteral("\"%1\" cannot be typed: this synonym list is written in "
                                         "the %2 code page, which has no such letters.")
                              .arg(letters, QString::fromUtf8(EncodingName(listEncoding_))));
    refusedNote_->show();
}

// Replaces the words only. The edit field and groupText_ keep what they held before.
void GroupEditor::LoadGroup(const std::string& line) {
    words_.Assign(ParseGroupLine(line));
    binding_->Reload();
}

void GroupEditor::onWordEdited() {
    // The note stays for the edit that refused a letter and goes with the next one.
    refusedNote_->setVisible(refusedInThisEdit_);
    refusedInThisEdit_ = false;
    const QString text = wordEdit_->text();
    const QString lowered = LowerAsciiLetters(text);
    if (lowered == text) {
        return;  // the same text set again raises no further change
    }
    const int cursor = wordEdit_->cursorPosition();
    wordEdit_->setText(lowered);
    wordEdit_->setCursorPosition(cursor);
}

std::string GroupEditor::TypedWord() const {
    const std::string word = TrimBlanks(wordEdit_->Bytes());
    try {
        // No file is named: the field lets in no letter the code page cannot hold.
        return TypedTextInEncoding(word, listEncoding_, {});
    } catch (const std::invalid_argument&) {
        return word;  // stored as typed; the page refuses the group at Ok, naming its file
    }
}

void GroupEditor::onAddClicked() {
    const std::string word = TypedWord();
    // A blank entry or a word already in the list is ignored without a message.
    if (word.empty() || words_.IndexOf(word) >= 0) {
        return;
    }
    // Add returns the row where the word ended up, which becomes the selected one. The reload that
    // follows shows it without running onWordSelected, so the typed text stays as it is.
    words_.SetSelectedIndex(words_.Add(word));
    binding_->Reload();
}

void GroupEditor::onUpdateWordClicked() {
    const std::string word = TypedWord();
    const int selected = words_.SelectedIndex();
    // The new word must not be in the list yet, so pressing Update with the selected word
    // unchanged does nothing.
    if (word.empty() || words_.IndexOf(word) >= 0 || selected < 0) {
        return;
    }
    // The old word goes first, while its index is still right. If the new word were added first at
    // or before row 2, the old word would move from row 2 to row 3 and Delete(2) would hit another
    // word.
    words_.Delete(selected);
    words_.SetSelectedIndex(words_.Add(word));
    binding_->Reload();
}

void GroupEditor::onWordSelected() {
    const int selected = words_.SelectedIndex();
    // Having no selection leaves the edit field alone, so text being typed is not lost.
    if (selected >= 0) {
        // A word loaded from a file keeps its bytes; the edit field shows it in lower case.
        wordEdit_->SetBytes(LowerAscii(words_.Item(selected)));
    }
}

void GroupEditor::onRemoveClicked() {
    const auto checked = words_.CheckedFromLast();
    // Deleting from the last row upwards keeps the remaining indices valid: with rows 1 and 3
    // checked, removing 3 leaves row 1 in place, while removing 1 first would shift row 3 to 2.
    // The edit field is cleared only if something was removed.
    for (const int index : checked) {
        words_.Delete(index);
        wordEdit_->SetBytes({});
    }
    binding_->Reload();
}

void GroupEditor::onOkClicked() {
    // All words go into the line, whether checked or not, as check marks only choose what Remove
    // deletes. The text is stored before accept() so that it is ready for whoever reacts to the
    // dialog closing.
    groupText_ = JoinGroup(words_.Items());
    accept();
}

void GroupEditor::onCancelClicked() {
    // groupText_ is left unchanged and may still hold the line of an earlier Ok, so the caller
    // must look at the dialog's result before using it.
    reject();
}

}  // namespace pf
