/*
 * Answers the bank-SMS page's events, mostly by emitting states. Loading is the long path: device
 * messages are read kind by kind, parsed in background slices, cut down to the chosen senders and
 * marked from the record store before the page gets them. Saving the senders queues a new load, so
 * a choice takes effect through that same path. The controller keeps no list between events, so
 * search and filter work on the records their event carries.
 */
#include "banks/BankSmsController.h"

#include "banks/BankSmsLists.h"
#include "banks/BankSmsParser.h"
#include "core/AppLog.h"
#include "core/BackgroundWork.h"
#include "core/ServiceRegistry.h"
#include "core/format/PersianDigits.h"
#include "core/records/BookTransaction.h"
#include "core/storage/LocalRecordStore.h"
#include "core/storage/Preferences.h"
#include "home/EntryPoints.h"
#include "platform/SmsSource.h"

#include <QCoro/QCoroFuture>
#include <QThread>

#include <algorithm>
#include <stop_token>
#include <vector>

// A program without an SMS source factory gets a null source, which is tested before it is used.
BankSmsController::BankSmsController()
    : BankSmsController(serviceRegistry().get<LocalRecordStore>(),
                        entryPoints().smsSource ? entryPoints().smsSource() : nullptr) {}

BankSmsController::BankSmsController(std::shared_ptr<LocalRecordStore> records, std::shared_ptr<SmsSource> source)
    : Controller(std::make_shared<BankSmsInitialState>()), m_records(std::move(records)), m_source(std::move(source)) {
    on<BankSmsPageOpenedEvent>(&BankSmsController::onPageOpened);
    on<BankSmsPermissionRequestEvent>(&BankSmsController::onPermissionRequest);
    on<BankSmsLoadEvent>(&BankSmsController::onLoad);
    on<BankSmsNumbersSaveEvent>(&BankSmsController::onNumbersSave);
    on<BankSmsRegisterEvent>(&BankSmsController::onRegister);
    on<BankSmsSearchEvent>(&BankSmsController::onSearch);
    on<BankSmsFilterEvent>(&BankSmsController::onFilter);
}

QString BankSmsController::unreadMessage(int count) {
    return toPersianDigits(QString::number(count)) + QStringLiteral(" پیامک خوانده نشد");
}

QCoro::Task<> BankSmsController::onPageOpened(std::shared_ptr<const BankSmsPageOpenedEvent>) {
    // Independent of the permission below: the info state goes out even when there is no SMS
    // source.
    if (isBankSmsInfoPending()) {
        emitNew<BankSmsInfoState>();
        markBankSmsInfoShown();
    }
    if (!m_source)
        co_return;
    const SmsPermissionStatus status = co_await m_source->permissionStatus();
    // Other statuses emit nothing, so opening the page does not report a refusal; that is left to
    // an explicit request.
    if (status == SmsPermissionStatus::granted)
        emitNew<BankSmsPermissionGrantedState>();
}

QCoro::Task<> BankSmsController::onPermissionRequest(std::shared_ptr<const BankSmsPermissionRequestEvent>) {
    if (!m_source) {
        emitNew<BankSmsPermissionDeniedState>();
        co_return;
    }
    const std::optional<SmsPermissionStatus> given = co_await m_source->requestPermission();
    // An empty answer counts as a denial, so the page is not left waiting.
    switch (given.value_or(SmsPermissionStatus::denied)) {
    case SmsPermissionStatus::denied:
        emitNew<BankSmsPermissionDeniedState>();
        break;
    case SmsPermissionStatus::granted:
        emitNew<BankSmsPermissionGrantedState>();
        break;
    case SmsPermissionStatus::permanentlyDenied:
        emitNew<BankSmsPermissionPermanentlyDeniedState>();
        break;
    // These three emit nothing, so the page stays in the state it had.
    case SmsPermissionStatus::restricted:
    case SmsPermissionStatus::limited:
    case SmsPermissionStatus::provisional:
        break;
    }
}

// Reads one kind after the other, so the result is grouped as sent, inbox, draft and not merged by
// date. The caller must have tested m_source first.
QCoro::Task<QList<DeviceSms>> BankSmsController::readDeviceSms() {
    QList<DeviceSms> messages;
    for (const DeviceSmsKind kind : {DeviceSmsKind::sent, DeviceSmsKind::inbox, DeviceSmsKind::draft})
        messages.append(co_await m_source->readMessages(kind));
    co_return messages;
}

QCoro::Task<BankSmsList> BankSmsController::readAndParse() {
    if (!m_source)
        throw std::runtime_error("no SMS source");
    const QList<DeviceSms> messages = co_await readDeviceSms();
    // In slices side by side, each on a thread of its own, never on the
    // global pool that the program's end waits for. A slice stops at the
    // program's end (its background stop) or once the page has closed.
    constexpr qsizetype smallestSlice = 2'000;
    // With 8 threads, 7,000 messages give 3 slices; 500 give 0, raised to 1, so even an empty list
    // runs one slice. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp requires.
    const qsizetype count = messages.size();
    const qsizetype slices = std::clamp<qsizetype>(count / smallestSlice, 1, std::max(1, QThread::idealThreadCount()));
    const auto cancel = std::make_shared<std::stop_source>();
    std::vector<QFuture<BankSmsList>> parsing;
    parsing.reserve(size_t(slices));
    for (qsizetype slice = 0; slice < slices; ++slice) {
        // Both ends come from one formula, so neighbouring slices meet without a gap or overlap:
        // 7,001 messages in 3 slices start at 0, 2,333 and 4,667.
        const qsizetype first = count * slice / slices;
        const qsizetype size = count * (slice + 1) / slices - first;
        // The worker holds its own reference to the message list and the stop source, and does not
        // touch the controller.
        parsing.push_back(runInBackground([messages, first, size, cancel](std::stop_token stop) {
            // Passes this slice's stop on to the shared source, so one stopped slice stops the
            // others and shows in the check after the loop.
            const std::stop_callback forward(stop, [cancel] { cancel->request_stop(); });
            return parseBankSms(messages, first, size, cancel->get_token());
        }));
    }
    BankSmsList parsed;
    parsed.reserve(count);
    // Waiting in starting order keeps the records in message order, whichever slice finishes
    // first.
    for (QFuture<BankSmsList> &slice : parsing) {
        if (isClosed())
            cancel->request_stop();
        const BankSmsList part = co_await slice;
        parsed.append(part);
    }
    // A slice stopped early holds only part of its messages.
    if (cancel->stop_requested())
        throw std::runtime_error("reading the SMS messages was stopped");
    co_return parsed;
}

QCoro::Task<> BankSmsController::onLoad(std::shared_ptr<const BankSmsLoadEvent>) {
    emitNew<BankSmsLoadingState>();
    // Read before the first wait, so a choice saved while this load runs does not change its
    // result.
    const QStringList senders = readSelectedNumbers();
    BankSmsList parsed;
    bool failed = false;
    // A missing source and a stopped parse arrive here as exceptions too, and end as a failed
    // load.
    try {
        parsed = co_await readAndParse();
    } catch (const std::exception &) {
        failed = true;
    }
    if (failed) {
        // Neither the messages nor their senders go to the log.
        qCWarning(appLog) << "reading the SMS messages failed";
        emitNew<BankSmsLoadFailedState>(loadFailedMessage());
        co_return;
    }
    const int unread = m_source ? m_source->unreadCount() : 0;
    // With no choice yet, the page gets the parsed records of all senders.
    if (senders.isEmpty()) {
        emitNew<BankSmsNumbersNeededState>(std::move(parsed), unread);
        co_return;
    }
    BankSmsList kept = keepChosenSenders(parsed, senders);
    // A store that cannot be read costs the registered marks alone; the list is still shown.
    try {
        if (m_records)
            markStoredRegistrations(kept, m_records->findAll());
    } catch (const std::exception &) {
        qCWarning(appLog) << "reading the registered SMS records failed";
    }
    emitNew<BankSmsLoadedState>(std::move(kept), unread);
}

void BankSmsController::onNumbersSave(std::shared_ptr<const BankSmsNumbersSaveEvent> event) {
    QStringList senders;
    for (const BankSmsPtr &sms : event->items)
        senders.append(sms->sender);
    // Must come before the load is queued, because onLoad reads the chosen numbers back.
    saveSelectedNumbers(senders);
    add<BankSmsLoadEvent>();
}

void BankSmsController::onRegister(std::shared_ptr<const BankSmsRegisterEvent> event) {
    try {
        // A missing store or transaction joins a failed write in the same catch, so the page sees
        // one kind of failure.
        if (!m_records || !event->transaction)
            throw std::runtime_error("nothing to store");
        RegisterdSMS record;
        record.smsId = event->smsId;
        record.bookTransactionId = event->transaction->id;
        m_records->put(record);
    } catch (const std::exception &) {
        qCWarning(appLog) << "remembering a registered SMS failed";
        emitNew<BankSmsRegisterFailedState>(registerFailedMessage());
        return;
    }
    emitNew<BankSmsRegisteredState>(event->smsId);
}

void BankSmsController::onSearch(std::shared_ptr<const BankSmsSearchEvent> event) {
    emitNew<BankSmsSearchResultState>(searchBankSms(event->items, event->query));
}

void BankSmsController::onFilter(std::shared_ptr<const BankSmsFilterEvent> event) {
    BankSmsFilterResult result =
        filterBankSms(event->items, event->sortType, event->showDeposits, event->showWithdrawals);
    // The requested flags and sort go back beside the list, so the state by itself describes the
    // filter that made it.
    emitNew<BankSmsFilteredState>(std::move(result.items), event->showDeposits, event->showWithdrawals,
                                  std::move(result.sortCaption), event->sortType, result.isDefault);
}
