#include "core/BackgroundWork.h"

#include <QCoreApplication>
#include <QPointer>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

// How long the application's end gives stopped work to end.
constexpr auto stopGrace = std::chrono::milliseconds(300);

struct Running {
    std::mutex mutex;
    std::condition_variable ended;
    std::vector<std::stop_source> sources;
};

// Never destroyed: a thread may still end after the program's statics are gone.
Running &running() {
    static auto *list = new Running;
    return *list;
}

void stopAndWaitBriefly() {
    stopBackgroundWork();
    Running &list = running();
    std::unique_lock lock(list.mutex);
    list.ended.wait_for(lock, stopGrace, [&list] { return list.sources.empty(); });
}

// Ties the stop to the application's end, once per application object.
void watchApplicationEnd() {
    static QPointer<QCoreApplication> watched;
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || watched == application)
        return;
    watched = application;
    QObject::connect(application, &QCoreApplication::aboutToQuit, application, &stopBackgroundWork);
    // The application object takes its post routines when it is destroyed.
    qAddPostRoutine(&stopAndWaitBriefly);
}

}  // namespace

namespace backgroundwork {

Registration::Registration() {
    watchApplicationEnd();
    Running &list = running();
    const std::lock_guard lock(list.mutex);
    list.sources.push_back(m_stop);
}

Registration::~Registration() {
    Running &list = running();
    const std::lock_guard lock(list.mutex);
    std::erase(list.sources, m_stop);
    list.ended.notify_all();
}

}  // namespace backgroundwork

void stopBackgroundWork() {
    Running &list = running();
    const std::lock_guard lock(list.mutex);
    for (std::stop_source &source : list.sources)
        source.request_stop();
}

int runningBackgroundWork() {
    Running &list = running();
    const std::lock_guard lock(list.mutex);
    return static_cast<int>(list.sources.size());
}
