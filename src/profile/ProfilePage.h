#pragma once

#include "home/HomeTabPage.h"
#include "profile/ProfileController.h"
#include "ui/LoadingOverlay.h"
#include "ui/ModalLayer.h"

#include <QPointer>
#include <memory>

class ProfileEditDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class SmsCreditGauge;

// The profile tab: the user's picture, name, phone number and bank card,
// the remaining SMS credit as a gauge, "ویرایش اطلاعات" (the edit sheet) and
// "خروج از حساب" (logout, asked first).
class ProfilePage : public HomeTabPage {
    Q_OBJECT
public:
    explicit ProfilePage(const HomeTabContext &context, QWidget *parent = nullptr);
    ~ProfilePage() override;

    void showUser(const std::shared_ptr<User> &user) override;

    QLabel *nameValue() const { return m_name; }
    QLabel *phoneValue() const { return m_phone; }
    QLabel *cardValue() const { return m_card; }
    SmsCreditGauge *gauge() const { return m_gauge; }
    QPushButton *editButton() const { return m_edit; }
    QPushButton *logoutButton() const { return m_logout; }
    const std::shared_ptr<ProfileController> &controller() const { return m_controller; }
    const LoadingOverlay &loading() const { return m_loading; }

    // Opens the edit sheet (as "ویرایش اطلاعات" does).
    ProfileEditDialog *openEditDialog();
    // Asks before logging out (as "خروج از حساب" does).
    void askToLogout();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void refreshGauge();
    void onState(const ProfileController::StatePtr &state);

    std::shared_ptr<ProfileController> m_controller;
    LoadingOverlay m_loading;
    QLabel *m_name;
    QLabel *m_phone;
    QLabel *m_card;
    QHBoxLayout *m_gaugeRow;
    SmsCreditGauge *m_gauge = nullptr;
    QPushButton *m_edit;
    QPushButton *m_logout;
};
