/*
 * Creates labels, count boxes and titled pages with shared fonts, names and layout, and centres
 * windows on their screen.
 */
#include "gui/PageWidgets.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>

#include "engine/JobSettings.h"

namespace pf {

QLabel* Heading(const char* text, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    QFont font = label->font();
    font.setBold(true);
    // Scales the widget's own font, so the heading follows the user's font size: 10 points become
    // 11.5.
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

QLabel* LabelFor(const char* text, QWidget* control, QWidget* parent) {
    auto* label = new QLabel(Q(text), parent);
    label->setBuddy(control);
    // The colon is for the eye only: "Articles:" is announced as "Articles".
    control->setAccessibleName(Q(text).remove(QLatin1Char(':')).trimmed());
    return label;
}

QSpinBox* CountSpin(const char* name, QWidget* parent) {
    auto* spin = Named(new QSpinBox(parent), name);
    // The range comes first, because setValue() clamps to the range in force.
    spin->setRange(kMinCount, kMaxCount);
    spin->setValue(kMinCount);
    spin->setMinimumWidth(120);
    return spin;
}

void CentreOnScreen(QWidget& window) {
    QScreen* screen =
        window.screen() != nullptr ? window.screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // The frame geometry includes the title bar and borders, so the window is centred as the user
    // sees it.
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

QWidget* TitledPage(const char* name, const char* heading, QWidget* content, QWidget* parent) {
    auto* page = Named(new QWidget(parent), name);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(Heading(heading, page));
    // The stretch gives the content all the height the heading leaves.
    layout->addWidget(content, 1);
    return page;
}

}  // namespace pf
