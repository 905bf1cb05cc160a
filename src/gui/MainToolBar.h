#pragma once

// The bar across the top of the main page: the settings file buttons, Make Money, About and
// the picture buttons for news, updates and help. The branding decides what some of them do.

#include <QFrame>

class QPushButton;
class QToolButton;

namespace pf {

class MainToolBar : public QFrame {
    Q_OBJECT
public:
    explicit MainToolBar(QWidget* parent = nullptr);

    // The news hint points at this button.
    QToolButton& NewsButton() const { return *newsButton_; }

signals:
    void loadClicked();
    void saveClicked();
    void newsClicked();
    void updateClicked();

private:
    QPushButton* loadButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* makeMoneyButton_ = nullptr;
    QPushButton* aboutButton_ = nullptr;
    QToolButton* newsButton_ = nullptr;
    QToolButton* updateButton_ = nullptr;
    QToolButton* helpButton_ = nullptr;
};

}  // namespace pf
