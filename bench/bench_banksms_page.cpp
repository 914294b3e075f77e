// The bank-SMS tab with a large inbox: the tap on "خواندن پیامک" that picks
// a backup file of 50,000 bank messages, to the list painted (the file read
// and parsed, the messages parsed as bank messages, the list shown); the
// page opening on 50,000 bank messages (from the loaded list to the list
// painted), one search keystroke
// over them (from the typed text to the list painted), and the senders
// sheet of a first visit with 5,000 senders (from the sheet made to it
// painted). The messages are read by the program's own parser; their texts
// mix short lines with long ones that wrap. Painting is offscreen; run from
// a release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_TESTS=OFF
//   ninja -C build-rel bench_banksms_page && QT_QPA_PLATFORM=offscreen build-rel/bench/bench_banksms_page

#include "BenchRuns.h"
#include "BenchShared.h"
#include "banks/BankSmsNumbersSheet.h"
#include "banks/BankSmsPage.h"
#include "banks/BankSmsLists.h"
#include "banks/BankSmsParser.h"
#include "banks/BankSmsTileDelegate.h"
#include "core/ServiceRegistry.h"
#include "core/records/User.h"
#include "core/storage/Preferences.h"
#include "core/storage/SecretStore.h"
#include "platform/SmsBackupSource.h"
#include "platform/SmsSource.h"
#include "ui/AppTheme.h"
#include "ui/AppWindow.h"
#include "ui/Navigator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::median;
using bench::PaintWatch;
using bench::settle;

constexpr int messageCount = 50'000;
constexpr int senderCount = 5'000;

// A device whose inbox holds the given messages, the permission given.
class InboxSource : public SmsSource {
public:
    explicit InboxSource(QList<DeviceSms> inbox) : m_inbox(std::move(inbox)) {}
    QCoro::Task<SmsPermissionStatus> permissionStatus() override { co_return SmsPermissionStatus::granted; }
    QCoro::Task<std::optional<SmsPermissionStatus>> requestPermission() override {
        co_return SmsPermissionStatus::granted;
    }
    QCoro::Task<QList<DeviceSms>> readMessages(DeviceSmsKind kind) override {
        co_return kind == DeviceSmsKind::inbox ? m_inbox : QList<DeviceSms>{};
    }
    void openSettings() override {}

private:
    QList<DeviceSms> m_inbox;
};

QString bankSender(int index, int senders) {
    return QStringLiteral("+98%1").arg(70000 + index % senders);
}

// Bank deposits and withdrawals as banks write them, each one different.
QList<DeviceSms> bankMessages(int count, int senders) {
    static const QStringList banks = {QStringLiteral("ملت"), QStringLiteral("سپه"), QStringLiteral("توسعه صادرات"),
                                      QStringLiteral("پاسارگاد"), QStringLiteral("ملی")};
    static const QStringList customers = {QStringLiteral("مشتری"), QStringLiteral("سهامدار"),
                                          QStringLiteral("همراه"), QStringLiteral("کاربر")};
    QList<DeviceSms> messages;
    messages.reserve(count);
    for (int index = 0; index < count; ++index) {
        DeviceSms sms;
        sms.id = index + 1;
        sms.sender = bankSender(index, senders);
        const QString amount = QStringLiteral("%L1").arg(qint64(1000) * (index * 7 % 90'000 + 1));
        const QString day = QStringLiteral("1403/%1/%2").arg(index % 12 + 1, 2, 10, QLatin1Char('0'))
                                .arg(index % 28 + 1, 2, 10, QLatin1Char('0'));
        const QString time = QStringLiteral("%1:%2").arg(index % 24, 2, 10, QLatin1Char('0'))
                                 .arg(index % 60, 2, 10, QLatin1Char('0'));
        switch (index % 4) {
        case 0:
            sms.body = QStringLiteral("بانک %1\nحساب %2\nواریز\nمبلغ : %3\n%4-%5\nمانده: %6")
                           .arg(banks[index % banks.size()])
                           .arg(1000000 + index)
                           .arg(amount, day, time)
                           .arg(QStringLiteral("%L1").arg(qint64(12'500'000) + index * 13));
            break;
        case 1:
            sms.body = QStringLiteral("موسسه اعتباری ملل\nبرداشت\nمبلغ : %1\nمانده: %2\n%3")
                           .arg(amount)
                           .arg(QStringLiteral("%L1").arg(qint64(3'200'000) + index * 7))
                           .arg(day);
            break;
        case 2:
            // One long line: it wraps.
            sms.body = QStringLiteral("بانک %1\n%7 گرامی، برداشت از حساب %2 به مبلغ : %3 ریال در تاریخ %4 ساعت %5 "
                                      "انجام شد. مانده حساب شما %6 ریال است. با تشکر از انتخاب بانک %1")
                           .arg(banks[index % banks.size()])
                           .arg(2000000 + index)
                           .arg(amount, day, time)
                           .arg(QStringLiteral("%L1").arg(qint64(5'000'000) + index * 11))
                           .arg(customers[index % customers.size()]);
            break;
        default:
            sms.body = QStringLiteral("بانک %1\nواریز به کارت ***%2\nمبلغ : %3\nکارمزد: 0\n%4 %5")
                           .arg(banks[index % banks.size()])
                           .arg(index % 10000, 4, 10, QLatin1Char('0'))
                           .arg(amount, day, time);
            break;
        }
        messages.append(sms);
    }
    return messages;
}

// The messages as a phone's backup tool writes them, oldest first.
QByteArray backupOf(const QList<DeviceSms> &messages) {
    const auto escaped = [](const QString &text) {
        QString value = text.toHtmlEscaped();
        value.replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
        return value.toUtf8();
    };
    QByteArray xml = "<?xml version='1.0' encoding='UTF-8' standalone='yes' ?>\n<smses count=\"" +
                     QByteArray::number(messages.size()) + "\">\n";
    qint64 date = 1'700'000'000'000;
    for (const DeviceSms &sms : messages)
        xml += "  <sms protocol=\"0\" address=\"" + escaped(sms.sender.value_or(QString())) + "\" date=\"" +
               QByteArray::number(date += 60'000) + "\" type=\"1\" subject=\"null\" body=\"" +
               escaped(sms.body.value_or(QString())) + "\" toa=\"null\" sc_toa=\"null\" read=\"1\" status=\"-1\" />\n";
    return xml + "</smses>\n";
}

QCoro::Task<QString> pickedAtOnce(QString path) {
    co_return path;
}

template <typename Done>
bool waitFor(Done done, int ms = 30'000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

}  // namespace

int main(int argc, char *argv[]) {
    QApplication application(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    loadBundledFonts();  // the program's own fonts, as it paints with them
    QTemporaryDir folder;
    serviceRegistry().put(std::make_shared<Preferences>(folder.filePath(QStringLiteral("preferences.ini")),
                                                        std::make_shared<MemorySecretStore>()));
    markBankSmsInfoShown();
    constexpr int bankSenders = 20;
    QStringList chosen;
    for (int i = 0; i < bankSenders; ++i)
        chosen.append(bankSender(i, bankSenders));
    saveSelectedNumbers(chosen);
    auto source = std::make_shared<InboxSource>(bankMessages(messageCount, bankSenders));
    auto user = std::make_shared<User>();

    // From the tap that picks the backup to the list painted: each time a
    // new page (the invitation shown, no file chosen yet) and a new source
    // (nothing read yet); the file itself is in the system's cache after
    // the first run.
    const QString backupPath = folder.filePath(QStringLiteral("sms-backup.xml"));
    {
        QFile file(backupPath);
        const QByteArray xml = backupOf(bankMessages(messageCount, bankSenders));
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) {
            std::fprintf(stderr, "the backup could not be written\n");
            return 1;
        }
        std::printf("sms backup: %.1f MB\n", xml.size() / 1e6);
    }
    std::vector<double> taps;
    for (int run = 0; run < bench::runs(7); ++run) {
        preferences().setText(QStringLiteral("smsBackupFile"), QString());
        auto backup = std::make_shared<SmsBackupSource>([backupPath] { return pickedAtOnce(backupPath); });
        auto controller = makeController<BankSmsController>(nullptr, backup);
        auto tapPage = std::make_unique<BankSmsPage>(HomeTabContext{user, nullptr}, controller);
        tapPage->resize(420, 800);
        tapPage->show();
        settle();
        auto *read = tapPage->findChild<QPushButton *>(QStringLiteral("readSms"));
        auto *list = tapPage->findChild<QListView *>(QStringLiteral("smsList"));
        if (!read || !read->isVisible()) {
            std::fprintf(stderr, "no invitation to read the messages\n");
            return 1;
        }
        PaintWatch watch(list->viewport());
        QElapsedTimer timer;
        timer.start();
        read->click();
        const bool shown = waitFor([&] { return watch.painted && list->model()->rowCount() == messageCount; });
        taps.push_back(timer.nsecsElapsed() / 1e6);
        if (!shown) {
            std::fprintf(stderr, "the list shows %d rows\n", list->model()->rowCount());
            return 1;
        }
    }
    std::printf("sms_page_from_tap_50k: median_ms=%.2f goal_ms=500\n", median(taps));

    // The page opening: a new page (a new list, nothing measured yet) each
    // time, timed from the loaded list reaching it to the list painted.
    std::vector<double> opens;
    int fullLayouts = 0;
    std::unique_ptr<BankSmsPage> page;
    const int openRuns = bench::runs(7);
    for (int run = 0; run < openRuns; ++run) {
        page.reset();
        auto controller = makeController<BankSmsController>(nullptr, source);
        QObject guard;
        QElapsedTimer timer;
        bool loaded = false;
        PaintWatch *watching = nullptr;
        // Listens before the page does: the clock starts as the state is
        // handed out.
        controller->listen(&guard, [&](const BankSmsController::StatePtr &state) {
            if (stateAs<BankSmsLoadedState>(state)) {
                timer.start();
                loaded = true;
                if (watching)
                    watching->painted = false;
            }
        });
        page = std::make_unique<BankSmsPage>(HomeTabContext{user, nullptr}, controller);
        page->resize(420, 800);
        page->show();
        auto *list = page->findChild<QListView *>(QStringLiteral("smsList"));
        PaintWatch watch(list->viewport());
        watching = &watch;
        if (!waitFor([&] { return loaded; })) {
            std::fprintf(stderr, "the messages did not load\n");
            return 1;
        }
        // The event loop runs until the list has been painted once.
        waitFor([&] { return watch.painted; }, 10'000);
        opens.push_back(timer.nsecsElapsed() / 1e6);
        if (!watch.painted || list->model()->rowCount() != messageCount) {
            std::fprintf(stderr, "the list shows %d rows\n", list->model()->rowCount());
            return 1;
        }
        fullLayouts = static_cast<const BankSmsTileDelegate *>(list->itemDelegate())->bodyMeasure().fullLayouts();
    }
    std::printf("sms page: %d messages, %d texts laid out in full on the last open\n", messageCount, fullLayouts);
    {
        // The measure alone: every text once, a new measure (nothing kept).
        const BankSmsList all = page->allItems();
        BankSmsBodyMeasure measure(appTheme().fontOf(12));
        QElapsedTimer timer;
        timer.start();
        qint64 sum = 0;
        for (const BankSmsPtr &sms : all)
            sum += measure.height(sms->body, 340);
        std::printf("  (all texts measured once: %.2f ms, %d in full; %lld)\n", timer.nsecsElapsed() / 1e6,
                    measure.fullLayouts(), static_cast<long long>(sum));
        std::vector<double> searches;
        for (int run = 0; run < bench::runs(11); ++run) {
            QElapsedTimer searchTimer;
            searchTimer.start();
            sum += searchBankSms(all, QStringLiteral("۱۲")).size();
            searches.push_back(searchTimer.nsecsElapsed() / 1e6);
        }
        std::printf("  (the search alone: %.2f ms)\n", median(searches));
    }
    std::printf("sms_page_open_50k: median_ms=%.2f goal_ms=300\n", median(opens));

    // One keystroke: an amount's digits, typed on, then taken back.
    auto *list = page->findChild<QListView *>(QStringLiteral("smsList"));
    int shown[2] = {0, 0};
    const std::vector<double> typed =
        bench::keystrokes(page->searchField(), list, {QStringLiteral("۱۲۳"), QStringLiteral("۱۲")}, bench::runs(21),
                          [&](int run) { shown[run % 2] = list->model()->rowCount(); });
    std::printf("sms search: %d and %d rows shown\n", shown[0], shown[1]);
    std::printf("sms_search_keystroke_50k: median_ms=%.2f goal_ms=16\n", median(typed));
    {
        // A word most messages hold: most rows stay, each row's height as
        // kept from the open.
        const std::vector<double> wide = bench::keystrokes(
            page->searchField(), list, {QStringLiteral("بانک"), QStringLiteral("بان")}, bench::runs(11));
        std::printf("  (a keystroke that keeps %d rows: %.2f ms median, no goal)\n", list->model()->rowCount(),
                    median(wide));
    }
    page.reset();

    // The senders sheet of a first visit: one row per sender.
    const BankSmsList many = parseBankSms(bankMessages(senderCount * 2, senderCount));
    AppWindow window;
    window.resize(420, 800);
    window.show();
    settle();
    std::vector<double> sheets;
    const int sheetRuns = bench::runs(11);
    int rows = 0;
    for (int run = 0; run < sheetRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto *sheet = new BankSmsNumbersSheet(window.navigator(), many);
        if (!sheet->open())
            return 1;
        settle();
        const QPixmap painted = window.grab();
        sheets.push_back(timer.nsecsElapsed() / 1e6);
        rows = sheet->senderCount();
        sheet->close();
        settle();
        if (painted.isNull())
            return 1;
    }
    std::printf("senders sheet: %d senders\n", rows);
    std::printf("sms_senders_sheet_5k: median_ms=%.2f goal_ms=100\n", median(sheets));
    serviceRegistry().clear();
    return rows == senderCount ? 0 : 1;
}
