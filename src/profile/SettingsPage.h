#pragma once

#include "home/HomeTabPage.h"

class ToggleSwitch;

// The settings tab: writing large numbers in words, a dark theme and the
// app's colour. None of them has an effect yet: both switches stay off and
// the colour swatches do nothing.
class SettingsPage : public HomeTabPage {
    Q_OBJECT
public:
    explicit SettingsPage(const HomeTabContext &context, QWidget *parent = nullptr);

    ToggleSwitch *numberWordsSwitch() const { return m_numberWords; }
    ToggleSwitch *darkThemeSwitch() const { return m_darkTheme; }
    QList<QWidget *> swatches() const { return m_swatches; }

private:
    ToggleSwitch *m_numberWords;
    ToggleSwitch *m_darkTheme;
    QList<QWidget *> m_swatches;
};
