#pragma once

#include "core/records/AccountParty.h"
#include "core/records/BookTransaction.h"
#include "core/records/TransactionList.h"
#include "core/records/Enums.h"

#include <QJsonObject>
#include <QString>
#include <memory>
#include <vector>

// An account book with its parties and transactions. Sums are whole Rial.
struct Book {
    QString name;
    QString id;
    QString currency;  // the Persian word the server sends
    BookCurrency bookCurrency = BookCurrency::rial;
    QString description;
    qint64 debtSum = 0;
    qint64 claimSum = 0;
    qint64 netAmount = 0;
    BookStatus status = BookStatus::clear;
    AccountPartyList accountPartyList;
    // Newest first once the ledger has sorted it; indexed by id.
    TransactionList bookTransactions;

    // Sets status and net amount from the two sums.
    void updateStatus();

    // Throws json::DecodeError when a required key is missing or mistyped.
    static std::shared_ptr<Book> fromJson(const QJsonObject &object);
};

using BookList = std::vector<std::shared_ptr<Book>>;

// The book sums' rule: money received (in) is on the debt sum, money paid
// (out) on the claim sum. Changes that sum by `change`; status and net amount
// follow (updateStatus). Throws MoneyOverflow and leaves the book as it was
// when a figure does not fit.
void addToBookSums(Book &book, BookTransActionType direction, qint64 change);
