// Reading 10,000 device messages as bank deposits and withdrawals, as the
// bank-SMS tab does on its worker: a mix of bank messages (with and without
// a bank name, deposits and withdrawals) and ordinary ones. Run from a
// release build:
//   cmake -S . -B build-rel -G Ninja -DCMAKE_BUILD_TYPE=Release -DNIVARO_BUILD_TESTS=OFF
//   ninja -C build-rel bench_banksms_parse && build-rel/bench/bench_banksms_parse

#include "BenchRuns.h"

#include "banks/BankSmsParser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int messageCount = 10'000;
constexpr double goalMs = 100;

QList<DeviceSms> sampleMessages() {
    static const QStringList banks = {QStringLiteral("ملت"), QStringLiteral("سپه"), QStringLiteral("توسعه صادرات"),
                                      QStringLiteral("پاسارگاد")};
    QList<DeviceSms> messages;
    messages.reserve(messageCount);
    for (int index = 0; index < messageCount; ++index) {
        DeviceSms sms;
        sms.id = index + 1;
        sms.sender = QStringLiteral("+98%1").arg(9000 + index % 7);
        switch (index % 4) {
        case 0:
            sms.body = QStringLiteral("بانک %1\nحساب 0123456789\nواریز\nمبلغ : %2\n1403/09/%3-12:40\nمانده: 12,500,000")
                           .arg(banks[index % banks.size()])
                           .arg(QString::number(1000 * (index + 1)))
                           .arg(index % 28 + 1);
            break;
        case 1:
            sms.body = QStringLiteral("موسسه اعتباری ملل\nبرداشت\nمبلغ :  %1,000\nمانده: 3,200,000")
                           .arg(index % 900 + 1);
            break;
        case 2:
            sms.body = QStringLiteral("کد تایید شما %1 است. این کد را در اختیار دیگران قرار ندهید.").arg(index);
            break;
        default:
            sms.body = QStringLiteral("مشتری گرامی، مبلغ قسط شما سررسید شده است.");
            break;
        }
        messages.append(sms);
    }
    return messages;
}

}  // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QList<DeviceSms> messages = sampleMessages();
    const int runs = bench::runs(51);
    std::vector<double> times;
    qsizetype kept = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const BankSmsList parsed = parseBankSms(messages);
        times.push_back(timer.nsecsElapsed() / 1e6);
        kept = parsed.size();
    }
    std::sort(times.begin(), times.end());
    std::printf("parsed %d messages, kept %lld, %d runs\n", messageCount, static_cast<long long>(kept), runs);
    std::printf("banksms_parse_10000: median_ms=%.2f goal_ms=%.0f\n", times[times.size() / 2], goalMs);
    return kept == messageCount / 2 ? 0 : 1;
}
