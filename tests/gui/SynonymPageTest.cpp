// The synonym manager page and the group editor as a user drives them: typing, clicking words
// and groups, the dialog's buttons, and the list file written after every change of the groups.

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <filesystem>
#include <memory>

#include "common/FileError.h"
#include "gui/ByteTextWidgets.h"
#include "gui/GroupEditor.h"
#include "gui/SynonymManagerPage.h"
#include "helpers/FakeUi.h"
#include "support/TempDir.h"
#include "wordlists/SynonymList.h"

namespace pf {
namespace {

using Lines = std::vector<std::string>;

// A function that returns a value cannot use ASSERT, so a missing control is recorded as a failure
// and null is still returned.
template <typename T>
T* Child(QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QString::fromUtf8(name));
    EXPECT_NE(widget, nullptr) << "no control named " << name;
    return widget;
}

// Sends a real click, so a disabled button stays without effect, as it would for a user.
void Press(QWidget& parent, const char* name) {
    auto* button = Child<QAbstractButton>(parent, name);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
}

// A failed ASSERT leaves just this helper; the calling test goes on.
void ClickRow(QListView& view, int row) {
    const QRect rect = view.visualRect(view.model()->index(row, 0));
    ASSERT_TRUE(rect.isValid()) << "row " << row << " is not shown";
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Space on the current row toggles its check box, as it does for a user.
void ToggleCheck(QListView& view, int row) {
    // The click makes the row current, which Space acts on. It lands in the middle of the row,
    // away from the check box. In the group editor it also copies the word into the edit field.
    ClickRow(view, row);
    QTest::keyClick(&view, Qt::Key_Space);
}

// Gives the texts as displayed, in UTF-8. For a list in another code page these differ from the
// stored bytes, which Items(), Item() and Bytes() give.
Lines Rows(QListView& view) {
    Lines rows;
    for (int row = 0; row < view.model()->rowCount(); ++row) {
        rows.push_back(view.model()->index(row, 0).data().toString().toStdString());
    }
    return rows;
}

// Types key by key, so the field's own rules, such as turning capitals to lower case, apply as
// they do for a user.
void TypeInto(QLineEdit& edit, const QString& text) {
    edit.clear();
    QTest::keyClicks(&edit, text);
}

// Letters beyond those a key press can make, as an input method types them.
void Commit(QLineEdit& edit, const QString& text) {
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QCoreApplication::sendEvent(&edit, &typed);
}

// ---------------------------------------------------------------------------------------------
// The group editor on its own

class GroupEditorTest : public ::testing::Test {
protected:
    // A constructor cannot use ASSERT either, so a dialog that fails to appear is recorded and the
    // set-up goes on.
    GroupEditorTest() {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        edit = Child<ByteLineEdit>(dialog, "edtKeyword");
        words = Child<QListView>(dialog, "lbxGroup");
    }

    // Hiding the dialog does not end its use: a test may load another group and press Ok again on
    // the same object.
    std::string PressOk() {
        Press(dialog, "btnOk");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return dialog.GroupText();
    }

    GroupEditor dialog;
    ByteLineEdit* edit = nullptr;
    QListView* words = nullptr;
};

TEST_F(GroupEditorTest, OkStoresTheLoadedWordsSortedWithoutEmptyMembers) {
    // "a//b/" splits into a, an empty member, b and another empty one, and the empty ones go. In
    // "/ /big" the member of one blank goes too. The sort ignores case; by bytes, "Zebra" and
    // "Mango" would come before "apple".
    const struct {
        std::string line;
        std::string stored;
    } cases[] = {
        {"a//b/", "a/b"},  {"Zebra/apple/Mango", "apple/Mango/Zebra"},
        {"/ /big", "big"}, {" two words /x", " two words /x"},  // a member keeps its own blanks
        {"", ""},
    };
    for (const auto& c : cases) {
        dialog.LoadGroup(c.line);
        EXPECT_EQ(PressOk(), c.stored) << c.line;
    }
}

TEST_F(GroupEditorTest, TypingTurnsOnlyAsciiCapitalsToLowerCaseAndKeepsTheCursor) {
    TypeInto(*edit, QStringLiteral("Big \u00c9T\u00c9"));
    EXPECT_EQ(edit->text(), QStringLiteral("big \u00c9t\u00c9"));
    EXPECT_EQ(edit->Bytes(), "big \xc3\x89t\xc3\x89");  // typed text is kept as UTF-8

    TypeInto(*edit, QStringLiteral("abc"));
    // The cursor is placed after the "a". If lowering the X reset the text and sent the cursor to
    // the end, the Y would land there and give "axbcy".
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Right);
    QTest::keyClicks(edit, QStringLiteral("XY"));
    EXPECT_EQ(edit->text(), QStringLiteral("axybc"));
    EXPECT_EQ(edit->cursorPosition(), 3);
}

TEST_F(GroupEditorTest, AddRefusesBlanksAndWordsListedInAnyCase) {
    dialog.LoadGroup("Mango");
    // Typing lowers the capital and Add trims the blanks, but the field itself keeps them.
    TypeInto(*edit, QStringLiteral("  Apple "));
    Press(dialog, "btnAdd");
    EXPECT_EQ(Rows(*words), (Lines{"apple", "Mango"}));
    EXPECT_EQ(words->currentIndex().row(), 0);            // the added word is the selected one
    EXPECT_EQ(edit->text(), QStringLiteral("  apple "));  // the edit field keeps its text

    // Three refusals: a word that differs from a listed one in case alone, one of nothing but
    // blanks, and an empty one.
    for (const QString& refused : {QStringLiteral("MANGO"), QStringLiteral("   "), QString()}) {
        TypeInto(*edit, refused);
        Press(dialog, "btnAdd");
    }
    EXPECT_EQ(Rows(*words), (Lines{"apple", "Mango"}));
    EXPECT_EQ(PressOk(), "apple/Mango");
}

// Enter in the field adds the word as Add does; the dialog stays open for the next one.
TEST_F(GroupEditorTest, EnterInTheSynonymFieldAddsTheWord) {
    dialog.LoadGroup("Mango");
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("apple"));
    QTest::keyClick(edit, Qt::Key_Return);
    // Add leaves the text in the field, so without selecting it the next word would become
    // "applekiwi".
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("kiwi"));
    QTest::keyClick(edit, Qt::Key_Enter);  // the keypad's
    EXPECT_EQ(Rows(*words), (Lines{"apple", "kiwi", "Mango"}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(GroupEditorTest, ClickingAWordCopiesItAndUpdateCannotChangeItsCase) {
    dialog.LoadGroup("Zebra/apple/Mango");
    // Loading has sorted the words to apple, Mango, Zebra, so row 1 is Mango. It arrives in the
    // field in lower case.
    ClickRow(*words, 1);
    EXPECT_EQ(edit->text(), QStringLiteral("mango"));

    Press(dialog, "btnUpdate");  // mango equals Mango ignoring case
    EXPECT_EQ(Rows(*words), (Lines{"apple", "Mango", "Zebra"}));

    // "melon" sorts between apple and Zebra, so it takes the row that Mango had and stays
    // selected.
    TypeInto(*edit, QStringLiteral("Melon"));
    Press(dialog, "btnUpdate");
    EXPECT_EQ(Rows(*words), (Lines{"apple", "melon", "Zebra"}));
    EXPECT_EQ(words->currentIndex().row(), 1);
    EXPECT_EQ(PressOk(), "apple/melon/Zebra");
}

// Loading a group selects none of its words, so Update has no word to replace and must neither add
// nor change one.
TEST_F(GroupEditorTest, UpdateNeedsASelectedWord) {
    dialog.LoadGroup("one/two");
    TypeInto(*edit, QStringLiteral("three"));
    Press(dialog, "btnUpdate");
    EXPECT_EQ(Rows(*words), (Lines{"one", "two"}));
}

TEST_F(GroupEditorTest, ClickingAWordKeepsItsBytesWhateverTheirEncoding) {
    // A list written in another 8-bit encoding: "Caf\xE9" is not UTF-8.
    dialog.LoadGroup("Caf\xE9/tea");
    ClickRow(*words, 0);
    // The field is emptied and the same row clicked again. Copying must therefore follow the click
    // itself and not a change of the current row, which does not happen here.
    TypeInto(*edit, QString());
    ClickRow(*words, 0);
    EXPECT_EQ(edit->Bytes(), "caf\xE9");
    Press(dialog, "btnAdd");  // already listed, byte for byte
    EXPECT_EQ(PressOk(), "Caf\xE9/tea");
}

// In a list written in Windows-1252, a typed word is shown in letters at once and stored in the
// list's code page; a letter the code page has no place for never enters the field (typed or
// pasted), a note names it, and the rest of the edit stays.
TEST_F(GroupEditorTest, AWindowsListShowsTypedLettersAndRefusesThoseItLacks) {
    // The encoding is set before the group is loaded, so that \xFC is read as a letter of that
    // code page.
    dialog.UseListEncoding(TextEncoding::Windows1252);
    dialog.LoadGroup("M\xFCnchen/munich");
    edit->clear();
    Commit(*edit, QStringLiteral("cr\u00e8me"));
    Press(dialog, "btnAdd");
    // The rows show UTF-8, two bytes for the accented letter, while the stored word below has the
    // single byte \xE8. "munich" comes before the other because "u" is a smaller byte than \xFC.
    EXPECT_EQ(Rows(*words), (Lines{"cr\xC3\xA8me", "munich", "M\xC3\xBCnchen"}));
    EXPECT_EQ(dialog.Words().Item(0), "cr\xE8me");

    auto* note = Child<QLabel>(dialog, "lblRefusedLetter");
    EXPECT_FALSE(note->isVisible());
    TypeInto(*edit, QStringLiteral("ko"));
    Commit(*edit, QStringLiteral("\u0442"));  // Cyrillic: no place in Windows-1252
    EXPECT_EQ(edit->text(), QStringLiteral("ko"));
    EXPECT_TRUE(note->isVisible());
    EXPECT_NE(note->text().indexOf(QStringLiteral("\u0442")), -1);
    edit->insert(QStringLiteral("a\u0151b"));  // pasted: only the letter it lacks is left out
    EXPECT_EQ(edit->text(), QStringLiteral("koab"));
    QTest::keyClicks(edit, QStringLiteral("s"));
    EXPECT_FALSE(note->isVisible());  // gone with the next edit

    Press(dialog, "btnAdd");
    EXPECT_EQ(PressOk(), "cr\xE8me/koabs/munich/M\xFCnchen");
}

TEST_F(GroupEditorTest, RemoveSelectedItemsDeletesTheCheckedWordsAndEmptiesTheEditField) {
    dialog.LoadGroup("a/b/c/d");
    // Rows 1 and 3 are b and d. The clicks also put words into the field, so "x" is typed
    // afterwards to show that Remove empties it whatever it holds.
    ToggleCheck(*words, 1);
    ToggleCheck(*words, 3);
    TypeInto(*edit, QStringLiteral("x"));
    Press(dialog, "btnRemove");
    EXPECT_EQ(Rows(*words), (Lines{"a", "c"}));
    EXPECT_TRUE(edit->text().isEmpty());

    Press(dialog, "btnRemove");  // nothing checked: nothing removed
    EXPECT_EQ(Rows(*words), (Lines{"a", "c"}));
    EXPECT_EQ(PressOk(), "a/c");
}

TEST_F(GroupEditorTest, CancelAndTheEscapeKeyCloseWithoutAResult) {
    Press(dialog, "btnCancel");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.show();
    // Cancel has already left Rejected behind, so the result is set to Accepted first; otherwise
    // the check after Escape would pass without Escape doing its work.
    dialog.setResult(QDialog::Accepted);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(dialog.GroupText().empty());
}

// The "&" in a caption marks the letter that works as its Alt shortcut, so it is part of what is
// compared.
TEST_F(GroupEditorTest, ControlsCarryTheirCaptionsAndNames) {
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"btnAdd", "&Add"},
                   {"btnUpdate", "&Update"},
                   {"btnRemove", "&Remove Selected Items"},
                   {"btnOk", "&Ok"},
                   {"btnCancel", "&Cancel"}};
    for (const auto& b : buttons) {
        auto* button = Child<QAbstractButton>(dialog, b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text().toStdString(), b.caption);
    }
    EXPECT_FALSE(edit->accessibleName().isEmpty());
    EXPECT_FALSE(words->accessibleName().isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The page

class SynonymPageTest : public ::testing::Test {
protected:
    // The list gets a callback that records a chosen path. It uses folder, failStore and stored,
    // which are declared before the list and so exist for as long as it does.
    SynonymPageTest()
        : list(folder.path(), [this](const std::string& path) {
              // Stands for a settings file that cannot be written; the exception passes through
              // the list to whoever switched it.
              if (failStore) {
                  throw FileError(folder / "dbsettings.dat", "Cannot write the branding file");
              }
              stored.push_back(path);
          }) {}

    // Must run before a test uses page or groups, which are null until then. With no bytes given,
    // no list file is written, so the page starts without one.
    void ShowPage(const std::string& fileBytes = {}) {
        if (!fileBytes.empty()) {
            folder.Write("synonyms.syn", fileBytes);
        }
        // The list is loaded before the page is built on it, so the page shows the groups from the
        // start.
        list.StartupLoad("");
        page = std::make_unique<SynonymManagerPage>(list, *fakes.messages, *fakes.dialogs,
                                                    *fakes.modal);
        page->resize(600, 400);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        groups = Child<QListView>(*page, "lbxSynonyms");
    }

    // Reads the raw bytes, so the tests also check line ends and encoding, not just the words.
    std::string ListFile() const { return test::ReadBytes(folder / "synonyms.syn"); }

    // Presses Import Thesaurus and returns once the import, which runs beside the page, has
    // ended; while it runs the list cannot be changed.
    void PressImportAndWait() {
        // The spy is connected before the click so that the end of the import cannot be missed.
        // Importing() must still be true when the click returns, which shows that the work did not
        // run inside the click.
        QSignalSpy ended(page.get(), &SynonymManagerPage::importEnded);
        Press(*page, "btnImportThesaurus");
        ASSERT_TRUE(page->Importing());
        EXPECT_FALSE(Child<QWidget>(*page, "btnNewGroup")->isEnabled());
        EXPECT_FALSE(Child<QWidget>(*page, "btnImportThesaurus")->isEnabled());
        EXPECT_TRUE(Child<QWidget>(*page, "prfImport")->isVisible());
        ASSERT_TRUE(ended.wait(60000));
        EXPECT_TRUE(Child<QWidget>(*page, "btnNewGroup")->isEnabled());
    }

    // Queues the dialog's answer: put each word in the field (as an input method does, for
    // letters that have no key) and press Add, then press Ok.
    void AnswerDialogWithText(Lines words) {
        // The handler runs later, when the page opens its dialog, so it holds its own copy of the
        // words. One queued handler answers one dialog, and its return value takes the place of
        // the dialog's result.
        fakes.modal->handlers.push_back([words](QDialog& dialog) {
            dialog.show();
            auto* edit = Child<QLineEdit>(dialog, "edtKeyword");
            for (const auto& word : words) {
                edit->clear();
                QInputMethodEvent commit;
                commit.setCommitString(QString::fromStdString(word));
                QCoreApplication::sendEvent(edit, &commit);
                Press(dialog, "btnAdd");
            }
            Press(dialog, "btnOk");
            return dialog.result();
        });
    }

    // Queues the dialog's answer: type each word and press Add, then press Ok (or Cancel).
    void AnswerDialog(Lines typed, bool ok = true) {
        // Types with keys, so capitals are lowered on the way in. A test has to queue this before
        // it presses the button that opens the dialog.
        fakes.modal->handlers.push_back([typed, ok](QDialog& dialog) {
            dialog.show();
            auto* edit = Child<QLineEdit>(dialog, "edtKeyword");
            for (const auto& word : typed) {
                TypeInto(*edit, QString::fromStdString(word));
                Press(dialog, "btnAdd");
            }
            Press(dialog, ok ? "btnOk" : "btnCancel");
            return dialog.result();
        });
    }

    test::TempDir folder;
    Lines stored;
    bool failStore = false;
    SynonymList list;
    test::FakeUi fakes;
    // Declared after the list and the fakes it works on, so it is destroyed before them. The
    // groups pointer belongs to a widget inside it.
    std::unique_ptr<SynonymManagerPage> page;
    QListView* groups = nullptr;
};

TEST_F(SynonymPageTest, ShowsTheListSortedAndItsPath) {
    // The blank line in the file is kept as an empty group, which sorts first. The order ignores
    // case, so "Big" stands between "alpha" and "slow".
    ShowPage("slow/sluggish\r\nBig/large\r\n\r\nalpha\r\n");
    EXPECT_EQ(Rows(*groups), (Lines{"", "alpha", "Big/large", "slow/sluggish"}));
    EXPECT_EQ(Child<ByteLineEdit>(*page, "edtSynonymList")->Bytes(),
              (folder / "synonyms.syn").string());
    EXPECT_FALSE(groups->currentIndex().isValid());
}

TEST_F(SynonymPageTest, AddGroupAddsTheDialogsGroupAndSavesAtOnce) {
    ShowPage("zeta\r\n");
    // "Quick" is lowered while typing. "and/or" is one word here, and the sorted words are joined
    // with "/" to "and/or/fast/quick".
    AnswerDialog({"Quick", "fast", "and/or"});
    Press(*page, "btnNewGroup");

    EXPECT_EQ(fakes.modal->titles, (Lines{"Add Group"}));
    EXPECT_EQ(ListFile(), "and/or/fast/quick\r\nzeta\r\n");
    EXPECT_EQ(groups->currentIndex().row(), 0);

    // The word typed with a "/" comes back as two members when the group is edited.
    Lines loaded;
    // Looks at the words the dialog was given and answers Rejected, which leaves the group as it
    // is. The reference to a local is good because the dialog runs inside the press below.
    fakes.modal->handlers.push_back([&loaded](QDialog& dialog) {
        loaded = static_cast<GroupEditor&>(dialog).Words().Items();
        return int(QDialog::Rejected);
    });
    // Opens the editor on the selected group, here the one just added.
    Press(*page, "bsSkinButton2");
    EXPECT_EQ(loaded, (Lines{"and", "fast", "or", "quick"}));
}

TEST_F(SynonymPageTest, AGroupTypedIntoAWindowsListIsStoredInItsCodePage) {
    // The list is Windows-1252 (M\xFCnchen); typed words arrive as UTF-8.
    ShowPage("m\xFCnchen/munich\r\n");
    // The accented letters arrive as two bytes and are stored as the single byte \xE9. In the
    // sorted group "exile" comes first, as "e" is a smaller byte than \xE9.
    AnswerDialogWithText({"\xC3\xA9migr\xC3\xA9", "exile"});
    Press(*page, "btnNewGroup");
    EXPECT_EQ(ListFile(), "exile/\xE9migr\xE9\r\nm\xFCnchen/munich\r\n");
    EXPECT_TRUE(fakes.messages->messages.empty());

    // Letters the code page has no place for are refused as they are typed (the dialog names
    // them); the rest of the group is stored.
    AnswerDialogWithText({"\xD0\xBA\xD0\xBE\xD1\x82", "cat"});
    Press(*page, "btnNewGroup");
    EXPECT_EQ(ListFile(), "cat\r\nexile/\xE9migr\xE9\r\nm\xFCnchen/munich\r\n");
    EXPECT_TRUE(fakes.messages->messages.empty());
}

TEST_F(SynonymPageTest, AGroupTypedIntoAUtf8ListStaysUtf8) {
    // A list with nothing but ASCII in it counts as UTF-8, so an accented letter is written in its
    // two bytes.
    ShowPage("big/large\r\n");
    AnswerDialogWithText({"\xC3\xA9migr\xC3\xA9", "exile"});
    Press(*page, "btnNewGroup");
    EXPECT_EQ(ListFile(), "big/large\r\nexile/\xC3\xA9migr\xC3\xA9\r\n");
}

TEST_F(SynonymPageTest, AddGroupCancelledAddsNothingButWritesTheFile) {
    ShowPage();
    // The file must be absent at first, so that its presence later proves that a cancelled dialog
    // still leads to a write, here of an empty list.
    ASSERT_FALSE(std::filesystem::exists(folder / "synonyms.syn"));
    AnswerDialog({"word"}, false);
    Press(*page, "btnNewGroup");
    EXPECT_EQ(groups->model()->rowCount(), 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "synonyms.syn"));
    EXPECT_EQ(ListFile(), "");
}

TEST_F(SynonymPageTest, AddGroupWithNoWordAddsAnEmptyLine) {
    ShowPage("b\r\n");
    // Ok is pressed with no word added. The empty group becomes a blank line and sorts before "b".
    AnswerDialog({});
    Press(*page, "btnNewGroup");
    EXPECT_EQ(ListFile(), "\r\nb\r\n");
}

TEST_F(SynonymPageTest, EditGroupReplacesTheSelectedGroupAtItsSortedPlace) {
    ShowPage("Zebra/apple/Mango\r\nmiddle\r\n");
    // Sorted without regard to case, "middle" comes first, so row 1 is the Zebra group.
    ClickRow(*groups, 1);
    fakes.modal->handlers.push_back([](QDialog& dialog) {
        auto& editor = static_cast<GroupEditor&>(dialog);
        EXPECT_EQ(editor.Words().Items(), (Lines{"apple", "Mango", "Zebra"}));
        dialog.show();
        Press(dialog, "btnOk");
        return dialog.result();
    });
    Press(*page, "bsSkinButton2");
    EXPECT_EQ(fakes.modal->titles, (Lines{"Edit Group"}));
    // The group now begins with "apple" and moves from row 1 to row 0, and the selection moves
    // with it.
    EXPECT_EQ(ListFile(), "apple/Mango/Zebra\r\nmiddle\r\n");
    EXPECT_EQ(groups->currentIndex().row(), 0);

    ClickRow(*groups, 1);
    // Row 1 is now "middle". With the added word it becomes "another/middle", which sorts before
    // "apple" because "n" comes before "p".
    AnswerDialog({"Another"});
    Press(*page, "bsSkinButton2");
    EXPECT_EQ(ListFile(), "another/middle\r\napple/Mango/Zebra\r\n");
}

TEST_F(SynonymPageTest, EditGroupCancelledKeepsTheGroupButWritesTheFile) {
    ShowPage("b/a\r\n");
    ClickRow(*groups, 0);
    // The cancelled edit must not even sort the members: "b/a" stays as it was read.
    AnswerDialog({"c"}, false);
    Press(*page, "bsSkinButton2");
    EXPECT_EQ(ListFile(), "b/a\r\n");
    EXPECT_EQ(Rows(*groups), (Lines{"b/a"}));
}

TEST_F(SynonymPageTest, EditGroupWithoutASelectedGroupDoesNothing) {
    ShowPage("b/a\r\n");
    // The file is removed first, so that a write would show by the file coming back.
    std::filesystem::remove(folder / "synonyms.syn");
    Press(*page, "bsSkinButton2");
    EXPECT_TRUE(fakes.modal->titles.empty());
    EXPECT_FALSE(std::filesystem::exists(folder / "synonyms.syn"));
}

TEST_F(SynonymPageTest, RemoveSelectedGroupsDeletesTheCheckedOnesAndSaves) {
    ShowPage("c\r\na\r\nd\r\nb\r\n");
    // The rows are a, b, c, d after sorting, so rows 0 and 2 are a and c.
    ToggleCheck(*groups, 0);
    ToggleCheck(*groups, 2);
    Press(*page, "btnRemove");
    EXPECT_EQ(ListFile(), "b\r\nd\r\n");

    // Nothing checked: the file is only written again.
    std::filesystem::remove(folder / "synonyms.syn");
    Press(*page, "btnRemove");
    EXPECT_EQ(ListFile(), "b\r\nd\r\n");
}

TEST_F(SynonymPageTest, SelectAllAndUnselectAllSetEveryCheckMarkWithoutSaving) {
    ShowPage("a\r\nb\r\nc\r\n");
    // With the file gone, its absence after the marks have been set and cleared shows that marking
    // alone does not save.
    std::filesystem::remove(folder / "synonyms.syn");
    Press(*page, "btnSelectAll");
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(groups->model()->index(row, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    }
    Press(*page, "btnUnselectAll");
    ToggleCheck(*groups, 1);
    EXPECT_FALSE(std::filesystem::exists(folder / "synonyms.syn"));

    Press(*page, "btnSelectAll");
    Press(*page, "btnRemove");
    EXPECT_EQ(groups->model()->rowCount(), 0);
    EXPECT_EQ(ListFile(), "");
}

TEST_F(SynonymPageTest, BrowseSwitchesToTheChosenListAndRecordsIt) {
    ShowPage("old\r\n");
    const auto other = folder.Write("lists/other.syn", "y/x\r\nw\r\n");

    // No answer is queued for the file dialog, which counts as cancelling it.
    Press(*page, "btnBrowseSynonym");  // cancelled: nothing changes
    ASSERT_EQ(fakes.dialogs->calls.size(), 1u);
    EXPECT_EQ(fakes.dialogs->calls[0].title, "Open file");
    EXPECT_EQ(fakes.dialogs->calls[0].filter, "Synonym  List (*.syn)|*.syn");
    EXPECT_EQ(fakes.dialogs->calls[0].start, (folder / "synonyms.syn").string());
    EXPECT_EQ(Rows(*groups), (Lines{"old"}));
    EXPECT_TRUE(stored.empty());

    fakes.dialogs->openAnswers.push_back(other.string());
    Press(*page, "btnBrowseSynonym");
    // The list is read beside the window: the field shows it at once, the groups once read.
    EXPECT_EQ(Child<ByteLineEdit>(*page, "edtSynonymList")->Bytes(), other.string());
    // The read ends through the event loop, which this wait keeps running. The path and the groups
    // are checked after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Switching(); }));
    EXPECT_EQ(list.SynonymListPath(), other.string());
    EXPECT_EQ(stored, (Lines{other.string()}));
    EXPECT_EQ(Rows(*groups), (Lines{"w", "y/x"}));

    // Edits now go to the new file.
    ToggleCheck(*groups, 0);
    Press(*page, "btnRemove");
    EXPECT_EQ(test::ReadBytes(other), "y/x\r\n");
    EXPECT_EQ(ListFile(), "old\r\n");
}

// Browse reads the chosen list beside the window: when the click returns the old groups still
// show and the list's controls are off; once read, the new groups show and the controls are on.
TEST_F(SynonymPageTest, BrowseReadsTheListBesideTheWindow) {
    ShowPage("old\r\n");
    const auto other = folder.Write("other.syn", "b/a\r\nc\r\n");
    fakes.dialogs->openAnswers.push_back(other.string());
    Press(*page, "btnBrowseSynonym");
    // These checks follow the click directly. Running the event loop first could let the read
    // finish and show the new groups too early.
    EXPECT_TRUE(page->Switching());
    EXPECT_EQ(Rows(*groups), (Lines{"old"}));
    EXPECT_FALSE(Child<QAbstractButton>(*page, "btnNewGroup")->isEnabled());
    EXPECT_EQ(page->SwitchRefusal(), "The synonym list is still being read.");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Switching(); }));
    EXPECT_EQ(Rows(*groups), (Lines{"b/a", "c"}));
    EXPECT_TRUE(Child<QAbstractButton>(*page, "btnNewGroup")->isEnabled());

    // A list that cannot be read leaves the current one in force and says why.
    const auto folderAsList = folder / "a folder.syn";
    // A folder with a list's name exists but cannot be read as a file, which makes the switch
    // fail.
    std::filesystem::create_directories(folderAsList);
    fakes.dialogs->openAnswers.push_back(folderAsList.string());
    Press(*page, "btnBrowseSynonym");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Switching(); }));
    EXPECT_EQ(Rows(*groups), (Lines{"b/a", "c"}));
    EXPECT_EQ(list.SynonymListPath(), other.string());
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_NE(fakes.messages->messages[0].text.find("a folder.syn"), std::string::npos)
        << fakes.messages->messages[0].text;
}

TEST_F(SynonymPageTest, AListSwitchedWhosePathCouldNotBeRecordedIsEditedWithoutLoss) {
    ShowPage("old\r\n");
    const auto other = folder.Write("other.syn", "kept/safe\r\n");
    // Set after the page is up, so that it is the recording of the switched path that fails. The
    // list itself has been read by then and has to stay in use.
    failStore = true;
    fakes.dialogs->openAnswers.push_back(other.string());
    Press(*page, "btnBrowseSynonym");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page->Switching(); }));

    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_NE(fakes.messages->messages[0].text.find("branding file"), std::string::npos);
    EXPECT_EQ(Rows(*groups), (Lines{"kept/safe"}));
    // The added group must join the groups already in the new file. Saving from a list that was
    // not fully switched would lose "kept/safe" or overwrite the old file.
    AnswerDialog({"new"});
    Press(*page, "btnNewGroup");
    EXPECT_EQ(test::ReadBytes(other), "kept/safe\r\nnew\r\n");
    EXPECT_EQ(ListFile(), "old\r\n");
}

TEST_F(SynonymPageTest, AFailedSaveIsShownAndTheEditKept) {
    // The list's folder is a file, so the list cannot be written.
    folder.Write("blocked", "");
    ShowPage();
    // The path runs through a file as if it were a folder. The switch itself brings no message;
    // the one counted below comes from the save after the edit.
    page->SwitchSynonymList((folder / "blocked" / "list.syn").string());
    AnswerDialog({"kept"});
    Press(*page, "btnNewGroup");

    EXPECT_EQ(Rows(*groups), (Lines{"kept"}));
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].kind, test::RecordingMessages::Kind::Error);
    EXPECT_NE(fakes.messages->messages[0].text.find("list.syn"), std::string::npos)
        << fakes.messages->messages[0].text;
}

TEST_F(SynonymPageTest, ALargeListShowsItsGroups) {
    std::string bytes;
    // The groups are sorted as text, so the last row is not the last one generated. For this
    // reason the test checks the index and not the word.
    for (int i = 0; i < 200000; ++i) {
        bytes += "word" + std::to_string(i) + "/synonym" + std::to_string(i) + "\r\n";
    }
    ShowPage(bytes);
    EXPECT_EQ(groups->model()->rowCount(), 200000);
    // The last row has to be scrolled into the viewport, or the click would miss it.
    groups->scrollToBottom();
    ClickRow(*groups, 199999);
    EXPECT_EQ(list.Groups().SelectedIndex(), 199999);
}

TEST_F(SynonymPageTest, ImportThesaurusAddsItsGroupsToTheListShownAndSaysHowMany) {
    ShowPage("Big/Huge\r\n");
    // "big" is already in the list as "Big", so its own entry is the one skipped, and it also
    // drops out of the entry for "large", leaving "large/wide". The entry for "wide" gives
    // "wide/large". That makes two groups added and one skipped.
    const auto thesaurus = folder.Write("th_en_US_v2.dat",
                                        "UTF-8\nbig|1\n(adj)|large\nlarge|1\n(adj)|big|wide\n"
                                        "wide|1\n(adj)|large\n");
    fakes.dialogs->openAnswers.push_back(thesaurus.string());
    fakes.messages->questionAnswers.push_back(true);
    // Runs at the moment a message is shown, which is the one point where the state between the
    // background work and the write can be seen.
    fakes.messages->onMessage = [this](const test::RecordingMessages::Message& message) {
        // The bar is shown while the work runs and gone once a message comes; the list is
        // written only once the question is answered.
        EXPECT_FALSE(Child<QWidget>(*page, "prfImport")->isVisible());
        if (message.kind == test::RecordingMessages::Kind::Question) {
            EXPECT_EQ(ListFile(), "Big/Huge\r\n");
        }
    };
    PressImportAndWait();

    ASSERT_EQ(fakes.dialogs->calls.size(), 1u);
    EXPECT_EQ(fakes.dialogs->calls[0].filter, "Thesaurus (*.dat)|*.dat");
    // The folder the dialog starts in depends on the machine, so the expected value is worked out
    // in the same way.
    const bool systemThesauri = std::filesystem::is_directory("/usr/share/mythes");
    EXPECT_EQ(fakes.dialogs->calls[0].start, systemThesauri ? "/usr/share/mythes/" : "");
    EXPECT_EQ(Rows(*groups), (Lines{"Big/Huge", "large/wide", "wide/large"}));
    EXPECT_EQ(ListFile(), "Big/Huge\r\nlarge/wide\r\nwide/large\r\n");
    ASSERT_EQ(fakes.messages->messages.size(), 2u);
    EXPECT_EQ(fakes.messages->messages[0].kind, test::RecordingMessages::Kind::Question);
    EXPECT_EQ(fakes.messages->messages[0].text,
              "Add 2 synonym groups from th_en_US_v2.dat to the synonym list \"" +
                  list.SynonymListPath() +
                  "\"? (1 more skipped: their words are already in the list, or they do not fit "
                  "it.) The groups cannot be taken out again all at once.");
    EXPECT_EQ(fakes.messages->messages[1].kind, test::RecordingMessages::Kind::Information);
    EXPECT_NE(fakes.messages->messages[1].text.find("Imported 2 synonym groups; 1 skipped"),
              std::string::npos)
        << fakes.messages->messages[1].text;
}

TEST_F(SynonymPageTest, ImportThesaurusDeclinedLeavesTheListAsItWas) {
    ShowPage("Big/Huge\r\n");
    const auto thesaurus =
        folder.Write("th_en_US_v2.dat", "UTF-8\nlarge|1\n(adj)|big|wide\nwide|1\n(adj)|large\n");
    fakes.dialogs->openAnswers.push_back(thesaurus.string());
    // The file holds two new groups, large/wide and wide/large, so it is the answer "no" that
    // keeps them out and not a lack of anything to add.
    fakes.messages->questionAnswers.push_back(false);
    PressImportAndWait();
    EXPECT_EQ(fakes.messages->Texts().size(), 1u);  // the question alone
    EXPECT_EQ(Rows(*groups), (Lines{"Big/Huge"}));
    EXPECT_EQ(ListFile(), "Big/Huge\r\n");
    EXPECT_TRUE(Child<QWidget>(*page, "btnNewGroup")->isEnabled());

    // A thesaurus with nothing new says so and asks nothing.
    const auto known = folder.Write("th_en_US_v3.dat", "UTF-8\nbig|1\n(adj)|huge\n");
    fakes.messages->Clear();
    fakes.dialogs->openAnswers.push_back(known.string());
    PressImportAndWait();
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].kind, test::RecordingMessages::Kind::Information);
    EXPECT_EQ(ListFile(), "Big/Huge\r\n");
}

TEST_F(SynonymPageTest, AThesaurusThatCannotBeReadLeavesTheListAndSaysWhy) {
    ShowPage("Big/Huge\r\n");
    // The first line of a thesaurus names its encoding. An unknown one makes the import fail, and
    // the message has to repeat the name.
    const auto thesaurus = folder.Write("th_en.dat", "NO-SUCH-CODE\nbig|1\n(adj)|large\n");
    fakes.dialogs->openAnswers.push_back(thesaurus.string());
    PressImportAndWait();
    EXPECT_EQ(Rows(*groups), (Lines{"Big/Huge"}));
    EXPECT_EQ(ListFile(), "Big/Huge\r\n");
    ASSERT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_EQ(fakes.messages->messages[0].kind, test::RecordingMessages::Kind::Error);
    EXPECT_NE(fakes.messages->messages[0].text.find("NO-SUCH-CODE"), std::string::npos);

    // Pressed directly and not through PressImportAndWait, because no file is chosen, no import
    // starts and there would be no end to wait for. The message count stays at the one from
    // before.
    Press(*page, "btnImportThesaurus");  // cancelled: nothing happens
    EXPECT_EQ(fakes.messages->messages.size(), 1u);
    EXPECT_TRUE(Child<QWidget>(*page, "btnImportThesaurus")->isEnabled());
}

}  // namespace
}  // namespace pf
