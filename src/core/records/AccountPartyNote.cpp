/*
 * Builds a note from its JSON object, turning the date straight into display texts.
 */
#include "core/records/AccountPartyNote.h"

#include "core/format/DateFormat.h"
#include "core/records/JsonReader.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<AccountPartyNote> AccountPartyNote::fromJson(const QJsonObject &object) {
    auto note = std::make_shared<AccountPartyNote>();
    note->id = json::requireString(object, "id"_L1);
    note->text = json::requireString(object, "text"_L1);
    // The party id is not stored; the call stays for its check, so a note without this key throws.
    json::requireString(object, "accountParty"_L1);
    if (const auto date = json::requireDateTime(object, "date"_L1)) {
        note->dateText = formatJalaliDate(*date);
        note->timeText = formatTime(*date);
    }
    return note;
}
