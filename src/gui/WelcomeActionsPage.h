#pragma once

// The wizard's first page: the input and output folders, the source article list with its
// check marks, and the three actions that decide which pages follow.

#include <QWidget>

#include "config/SettingsTarget.h"
#include "gui/WizardFlow.h"

class QCheckBox;
class QPushButton;
class QTreeView;

namespace pf {

class ByteLineEdit;
class SourceArticleModel;
struct JobSettings;

class WelcomeActionsPage : public QWidget {
    Q_OBJECT
public:
    explicit WelcomeActionsPage(QWidget* parent = nullptr);

    ByteLineEdit& InputFolderEdit() const { return *inputFolderEdit_; }
    ByteLineEdit& OutputFolderEdit() const { return *outputFolderEdit_; }
    SourceArticleModel& Articles() const { return *articleModel_; }
    WizardActions Actions() const;

    // The box of Swap, Synonym or Insert; nullptr for the others.
    QCheckBox* ActionBox(SettingsCheckBox which) const;
    // Runs the reaction a click on that box has.
    void ActionBoxClicked(SettingsCheckBox which);

    // The folders and actions of a run.
    void ReadInto(JobSettings& settings) const;

signals:
    void browseInputClicked();
    void browseOutputClicked();
    // The input folder's field was left (or Enter pressed in it) after it was edited.
    void inputFolderLeft();
    // An action box was clicked: the last page's note names the actions now chosen.
    void actionNoteWanted(bool withNotePrefix);

private:
    ByteLineEdit* inputFolderEdit_ = nullptr;
    ByteLineEdit* outputFolderEdit_ = nullptr;
    QPushButton* browseInputButton_ = nullptr;
    QPushButton* browseOutputButton_ = nullptr;
    QTreeView* articleList_ = nullptr;
    SourceArticleModel* articleModel_ = nullptr;
    QPushButton* selectAllButton_ = nullptr;
    QPushButton* unselectAllButton_ = nullptr;
    QCheckBox* swapBox_ = nullptr;
    QCheckBox* synonymBox_ = nullptr;
    QCheckBox* insertBox_ = nullptr;
};

}  // namespace pf
