#pragma once

// The publisher's welcome page shown before the main page, with the one button that leaves it.
// Enter anywhere on the page presses that button.

#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace pf {

class WelcomePage : public QWidget {
    Q_OBJECT
public:
    explicit WelcomePage(QWidget* parent = nullptr);

    void SetHtml(const QString& html);
    void FocusLeaveButton();

signals:
    void leaveClicked();

private:
    QTextBrowser* welcomeText_ = nullptr;
    QPushButton* leaveButton_ = nullptr;
};

}  // namespace pf
