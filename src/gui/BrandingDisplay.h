#pragma once

// What the branding file changes in the main window, and the publisher's clickable places:
// the banner, Make Money, Help, the two link labels, links on the welcome page and the About
// box. The window makes one at creation, after reading the branding file, and keeps it.

#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "branding/Branding.h"
#include "common/OpenInBrowser.h"

namespace pf {

class MainWindow;

class BrandingDisplay : public QObject {
    Q_OBJECT
public:
    using BrowserFinder = std::function<std::optional<BrowserCommand>()>;

    // Applies branding to window (caption, news button, Make Money caption, welcome page and
    // news timer, banner, links, skin, icon) and connects the clickable places. The window's
    // widgets are found by their names.
    BrandingDisplay(MainWindow& window, LoadedBranding branding);

    const BrandingInfo& Info() const { return branding_.Info; }
    const LoadedBranding& Branding() const { return branding_; }

    // How the browser is found; the system's registered browser unless set.
    void SetBrowserFinder(BrowserFinder finder) { findBrowser_ = std::move(finder); }

    void onBannerClicked();
    void onMakeMoneyClicked();
    void onHelpClicked();
    void onAboutClicked();
    // A click on a link of the welcome page or of a news text: only web and mail addresses
    // are opened, in the browser.
    void OpenLink(const std::string& address);
    // A click on a link label: a web or mail address goes to the system's default handler
    // for its kind.
    void OpenLabelLink(const std::string& address);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Apply();
    void ApplyBanner();
    void ApplyLinks();
    void ApplySkinAndIcon();
    void Connect();
    bool Open(const std::string& address);

    MainWindow& window_;
    LoadedBranding branding_;
    BrowserFinder findBrowser_;
};

}  // namespace pf
