#pragma once

#include <QJsonObject>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A dated note the user keeps on a party. Only the texts of its date are kept.
struct AccountPartyNote {
    QString id;
    QString text;
    std::optional<QString> dateText;  // absent when the server's date did not parse
    std::optional<QString> timeText;

    // Throws json::DecodeError when a required key is missing or mistyped.
    static std::shared_ptr<AccountPartyNote> fromJson(const QJsonObject &object);
};

using AccountPartyNoteList = std::vector<std::shared_ptr<AccountPartyNote>>;
