#pragma once

#include <memory>

class LedgerController;
class QWidget;
struct AccountParty;
struct User;

// Opens the page of `party` over the page that holds `from`, with the
// ledger lent to it (a new party's page first asks for its opening
// balance). When that page closes while `from` still lives, the ledger is
// told of the deleted party it closed with (a std::shared_ptr<AccountParty>
// as the page's result), or of none.
void openAccountPartyPage(QWidget *from, std::shared_ptr<AccountParty> party, bool isNew,
                          std::shared_ptr<LedgerController> ledger);
