#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <stop_token>

// One contact of the user's address book: its full name (empty when it has
// none) and its phone numbers as written.
struct DeviceContact {
    QString fullName;
    QStringList phoneNumbers;
};

// The contacts of a vCard file (.vcf, versions 2.1, 3.0 and 4.0), in file
// order. Reads "FN" (else the parts of "N") and every "TEL"; understands
// folded lines, quoted-printable values with their charset, escaped
// characters and "tel:" values. Anything else is skipped; a file without
// any card gives no contact. Takes time linear in the file's size; stops
// early (with the contacts read so far) once `stop` is requested.
QList<DeviceContact> parseVCards(const QByteArray &data, std::stop_token stop = {});
