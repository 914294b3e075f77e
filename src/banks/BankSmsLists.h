#pragma once

#include "banks/BankSms.h"
#include "core/storage/LocalRecordStore.h"

#include <QStringList>
#include <vector>

// The list work of the bank-SMS page, as pure functions.

// The records whose sender is one of `senders`, compared exactly, in order.
BankSmsList keepChosenSenders(const BankSmsList &items, const QStringList &senders);

// Marks every record of `items` whose SMS id a stored record holds (a
// message stored twice has one id: both copies are marked). A stored record
// without an id marks nothing.
void markStoredRegistrations(BankSmsList &items, const std::vector<RegisterdSMS> &stored);

// Replaces, in each list, every record with this SMS id by its registered
// copy. Each copy is made once, so the lists keep sharing it.
void markRegisteredIn(qint64 smsId, std::initializer_list<BankSmsList *> lists);

// The records whose body holds the query as typed, or whose amount (without
// ",") holds it with Persian and Arabic-Indic digits read as Latin. A query
// of white space only returns `items` unchanged.
BankSmsList searchBankSms(const BankSmsList &items, const QString &query);

bool compareBankSmsAmountAsc(const BankSmsPtr &a, const BankSmsPtr &b);
bool compareBankSmsAmountDesc(const BankSmsPtr &a, const BankSmsPtr &b);

QString bankSmsSortCaption(BankSmsListSortType sortType);

struct BankSmsFilterResult {
    BankSmsList items;
    QString sortCaption;
    bool isDefault = false;
};

// Keeps deposits and withdrawals by their flags (both off keeps every
// record), then orders by `sortType`; records of equal amounts keep their
// order.
BankSmsFilterResult filterBankSms(const BankSmsList &items, BankSmsListSortType sortType, bool showDeposits,
                                  bool showWithdrawals);
