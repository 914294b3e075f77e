#pragma once

#include "banks/BankSmsEvents.h"
#include "banks/BankSmsStates.h"
#include "core/Controller.h"
#include "platform/DeviceSms.h"

#include <memory>

class LocalRecordStore;
class SmsSource;

// The bank-SMS tab's controller: asks for the permission to read the
// device's messages, reads and parses them (on a worker), keeps those of
// the chosen senders, marks the ones already registered, searches and
// filters lists the page hands it, and remembers a registered SMS in the
// local record store. It sends no request to the server.
class BankSmsController : public Controller<BankSmsEvent, BankSmsState> {
public:
    // Takes the registry's local record store and the program's SMS source.
    BankSmsController();
    BankSmsController(std::shared_ptr<LocalRecordStore> records, std::shared_ptr<SmsSource> source);

    static QString loadFailedMessage() { return QStringLiteral("خواندن پیامک ها ممکن نشد"); }
    static QString registerFailedMessage() { return QStringLiteral("ثبت پیامک در این دستگاه ممکن نشد"); }
    // "۲ پیامک خوانده نشد"
    static QString unreadMessage(int count);

private:
    QCoro::Task<> onPageOpened(std::shared_ptr<const BankSmsPageOpenedEvent> event);
    QCoro::Task<> onPermissionRequest(std::shared_ptr<const BankSmsPermissionRequestEvent> event);
    QCoro::Task<> onLoad(std::shared_ptr<const BankSmsLoadEvent> event);
    void onNumbersSave(std::shared_ptr<const BankSmsNumbersSaveEvent> event);
    void onRegister(std::shared_ptr<const BankSmsRegisterEvent> event);
    void onSearch(std::shared_ptr<const BankSmsSearchEvent> event);
    void onFilter(std::shared_ptr<const BankSmsFilterEvent> event);

    QCoro::Task<QList<DeviceSms>> readDeviceSms();
    QCoro::Task<BankSmsList> readAndParse();

    std::shared_ptr<LocalRecordStore> m_records;
    std::shared_ptr<SmsSource> m_source;
};
