#pragma once

// A shown program window for tests of the home shell and its pages, signed
// in against the stand-in server of a TestEnvironment.

#include "core/ServiceRegistry.h"
#include "core/records/User.h"
#include "home/HomePage.h"
#include "home/data/UserRepository.h"
#include "support/Await.h"
#include "support/TestWindow.h"

struct ShellWindow : TestWindow {
    // The user record as the session check loads it.
    static std::shared_ptr<User> loadUser() {
        UserResult result = awaitTask(serviceRegistry().get<UserRepository>()->getUser());
        return result.isSuccess() ? result.value() : nullptr;
    }

    // Opens the home shell for the signed-in user, as the splash does.
    HomePage *openHome(std::shared_ptr<User> user = nullptr) {
        if (!user)
            user = loadUser();
        auto *home = new HomePage(std::move(user));
        navigator()->replaceAll(home);
        QCoreApplication::processEvents();
        return home;
    }
};
