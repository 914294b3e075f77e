#pragma once

#include "ui/Page.h"
#include "ui/PlatformAlertDialog.h"

#include <QPointer>
#include <memory>

class SplashController;
struct SplashState;
class SplashTitle;
class WaveBand;

// The first page once the intro has been seen: the logo, the name and the
// tagline over rolling waves while the page's SplashController checks the
// saved session. The outcome replaces the page by the login page or the
// home page, or opens a dialog (offline, or a VPN in the way) whose
// "تلاش مجدد" runs the check again. The page owns its controller and closes
// it when it goes away.
class SplashPage : public Page {
    Q_OBJECT
public:
    // Without a controller the page only shows itself (the first frame of
    // the program, before the services are filled); check() hands it one.
    explicit SplashPage(std::shared_ptr<SplashController> controller, QWidget *parent = nullptr);
    ~SplashPage() override;

    // Takes `controller` (which checks the session) once, when the page was
    // made without one.
    void check(std::shared_ptr<SplashController> controller);

    const std::shared_ptr<SplashController> &controller() const { return m_controller; }
    SplashTitle *title() const { return m_title; }
    WaveBand *waveBand() const { return m_waves; }
    // The offline or VPN dialog while one is open.
    PlatformAlertDialog *openDialog() const { return m_dialog; }

    // The two dialogs' texts.
    static QString offlineTitle();
    static QString offlineMessage();
    static QString vpnTitle();
    static QString vpnMessage();
    static QString retryText();

private:
    void onState(const std::shared_ptr<const SplashState> &state);
    void showRetryDialog(bool offline);
    void replaceBy(Page *page);

    std::shared_ptr<SplashController> m_controller;
    SplashTitle *m_title;
    WaveBand *m_waves;
    QPointer<PlatformAlertDialog> m_dialog;
};
