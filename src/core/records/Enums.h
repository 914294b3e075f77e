#pragma once

// The enums shared by every area. Values are listed in index order; several
// pages choose words, signs and colours by the index.

enum class BookCurrency { rial, toman };
enum class BookTransActionType { income, outcome };
enum class BookStatus { creditor, debtor, clear };
enum class AccountPartyStatus { creditor, debtor, clear };
enum class AccountPartyActionType { call, message, note, report };
enum class DateFilter { today, thisMonth, total };
enum class ListSortType { newest, oldest, alphabetic, lowestCost, highestCost };
enum class SegmentType { transactions, notes };
enum class MySnackbarType { success, info, error };
enum class Destination {
    home,
    newBook,
    wareHouse,
    banks,
    transactions,
    profile,
    settings,
    support,
    update,
    rating,
    bankSMS,
    share
};
enum class WarehouseIOType { income, outcome };
enum class BankTransactionType { income, outcome };
enum class BankSmsIOType { income, outcome };
enum class BankSmsListSortType { newest, oldest, lowestCost, highestCost };
